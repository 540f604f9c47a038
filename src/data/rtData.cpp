/*
 * Keeps a row's links as a singly linked chain through m_nextLink and looks them up by name with a
 * linear search. Links have to be registered before targets can be handed to them.
 */
#include "data/rtData.h"

#include "data/rtDataException.h"

void rtData::AppendLinkname(std::string_view name, rtDataLink* link) {
  // end addresses the pointer to fill, m_firstLink or the last m_nextLink, so an empty chain needs
  // no special case.
  rtDataLink** end = &m_firstLink;
  for (; *end; end = &(*end)->m_nextLink)
    if ((*end)->m_strLinkname == name) return;
  link->m_nextLink = nullptr;
  *end = link;
}

const rtDataLink* rtData::FindLink(std::string_view name) const {
  for (const rtDataLink* l = m_firstLink; l; l = l->m_nextLink)
    if (l->m_strLinkname == name) return l;
  return nullptr;
}

rtDataLink* rtData::FindLink(std::string_view name) {
  for (rtDataLink* l = m_firstLink; l; l = l->m_nextLink)
    if (l->m_strLinkname == name) return l;
  return nullptr;
}

rtDataEnum::Error rtData::AppendLinkData(std::string_view name, const rtData* target) {
  // Tested first, so an empty name succeeds even on a row without links.
  if (name.empty()) return rtDataEnum::Error::Success;
  if (!m_firstLink)
    throw rtDataException("m_dicLink is null : " + rtDataEnum::TableName(Table) + "," + std::string(name));
  rtDataLink* link = FindLink(name);
  if (!link) return rtDataEnum::Error::LinkNameNotFound;
  if (!target) return rtDataEnum::Error::InputDataIsNull;
  return link->AppendLinkData(target->Index, target);
}

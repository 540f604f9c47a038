/*
 * Creates and places scene objects, searches object trees by name, and answers screen and camera
 * questions. Both creation overloads end in the same reset, one directly and one through
 * AttachParent. The two single-result searches share a depth-first walk that stops at the first
 * match, while the two list searches share a walk that visits the whole tree and appends to the
 * caller's vector. Nothing is kept here between calls: the engine, its screen and the UI roots are
 * fetched through CurrentEngine() each time.
 */
#include <string>

#include "core/TremicFunctionScene.h"
#include "engine/widgets.h"

namespace {

void Reset(engine::Transform& t) {
  t.SetLocalPosition(engine::Vector3::zero());
  t.SetLocalScale(engine::Vector3::one());
  t.SetLocalRotation(engine::Quaternion::identity());
}

// Folds only the ASCII letters A to Z, so the result does not depend on the locale and the bytes
// of accented or other non-ASCII letters pass through unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The second argument must already have gone through Lower, since only the object's name is folded
// here; a capital left in it could never match.
bool NameContains(const engine::Transform* t, const std::string& lowered) {
  return Lower(t->gameObject().name()).find(lowered) != std::string::npos;
}

// Tests each child before going below it, so a shallow match in an earlier branch wins over
// anything beneath it. An object that is not alive is skipped together with its whole subtree.
template <class Fn>
engine::Transform* FindFirst(engine::Transform* parent, Fn&& match) {
  for (engine::Transform* c : parent->children()) {
    if (!c->gameObject().alive()) continue;
    if (match(c)) return c;
    if (engine::Transform* deeper = FindFirst(c, match)) return deeper;
  }
  return nullptr;
}

// Calls fn on a child before descending into it and never stops early. The child count is read
// again at each step and no iterator is held, but an fn that removes a child would shift the next
// sibling into the index already passed.
template <class Fn>
void VisitDescendants(engine::Transform* parent, Fn&& fn) {
  for (size_t i = 0; i < parent->childCount(); ++i) {
    engine::Transform* c = parent->GetChild(i);
    if (!c->gameObject().alive()) continue;
    fn(c);
    VisitDescendants(c, fn);
  }
}

}  // namespace

engine::GameObject* TremicFunctionScene::CreateObject(engine::Transform* parent) {
  engine::GameObject* go = engine::CurrentEngine().Create("New Game Object");
  AttachParent(parent, &go->transform());
  return go;
}

engine::GameObject* TremicFunctionScene::CreateObject(const engine::Template* prefbs, engine::Transform* parent) {
  if (!prefbs) return nullptr;
  // The parent may be null here; the copy is then instantiated without a parent object.
  engine::GameObject* go = engine::CurrentEngine().Instantiate(*prefbs, parent ? &parent->gameObject() : nullptr);
  Reset(go->transform());
  return go;
}

void TremicFunctionScene::AttachParent(engine::Transform* parent, engine::Transform* child) {
  if (!child) return;
  // Parenting comes before the reset because the reset writes local values, which must be relative
  // to the new parent. Whatever placement SetParent leaves is overwritten.
  child->SetParent(parent, true);
  Reset(*child);
}

engine::Transform* TremicFunctionScene::FindChildTransform(engine::Transform* transParent, std::string_view strChildName) {
  if (!transParent) return nullptr;
  return FindFirst(transParent, [&](engine::Transform* t) { return t->gameObject().name() == strChildName; });
}

engine::Transform* TremicFunctionScene::FindChildTransformByIncludeName(engine::Transform* transParent,
                                                                        std::string_view strChildIncludeName) {
  if (!transParent || strChildIncludeName.empty()) return nullptr;
  std::string lowered = Lower(strChildIncludeName);
  return FindFirst(transParent, [&](engine::Transform* t) { return NameContains(t, lowered); });
}

bool TremicFunctionScene::FindChildsTransformByIncludeName(engine::Transform* transParent,
                                                           std::string_view strChildIncludeName,
                                                           std::vector<engine::Transform*>& listChilds) {
  if (!transParent) return false;
  std::string lowered = Lower(strChildIncludeName);
  // The caller's list may already hold entries, so success is judged by growth and not by the list
  // being non-empty. An empty text is contained in every name and therefore appends all living
  // descendants.
  size_t before = listChilds.size();
  VisitDescendants(transParent, [&](engine::Transform* t) {
    if (NameContains(t, lowered)) listChilds.push_back(t);
  });
  return listChilds.size() > before;
}

void TremicFunctionScene::FindChildsTransform(engine::Transform* transParent, std::string_view strChildName,
                                              std::string_view strSubChildName,
                                              std::vector<engine::Transform*>& listChilds) {
  if (!transParent) return;
  VisitDescendants(transParent, [&](engine::Transform* t) {
    if (t->gameObject().name() != strChildName) return;
    // The search restarts below each matching object, so when one match lies inside another, the
    // items under the inner one are appended once for each of the two.
    if (!FindChildsTransformByIncludeName(t, strSubChildName, listChilds)) listChilds.push_back(t);
  });
}

void TremicFunctionScene::SetResolution(int nWidth, int nHeight) {
  engine::Screen& screen = engine::CurrentEngine().platform().screen;
  const int sw = screen.width(), sh = screen.height();
  engine::LogInfo("Screen -> Width : " + std::to_string(sw) + " Height : " + std::to_string(sh));
  if (sw >= nWidth && sh >= nHeight) {
    screen.SetResolution(nWidth, nHeight, true);
    return;
  }
  // Both target sides serve as divisors below, so zero or negative ones must leave here.
  if (nWidth <= 0 || nHeight <= 0) return;
  // 64-bit products: a large screen times a large target does not overflow.
  const int h = static_cast<int>(static_cast<int64_t>(sw) * nHeight / nWidth);
  // Full width is tried first, and full height is used only when the scaled height does not fit.
  // For a 1280x720 target, a 1080x1920 screen gives h = 607 and 1080x607; a 1000x400 screen gives
  // h = 562, too tall, so w = 711 and 711x400.
  if (sh >= h) {
    screen.SetResolution(sw, h, true);
    engine::LogInfo("Screen.SetResolution " + std::to_string(sw) + "*" + std::to_string(h));
    return;
  }
  const int w = static_cast<int>(static_cast<int64_t>(sh) * nWidth / nHeight);
  screen.SetResolution(w, sh, true);
  engine::LogInfo("Screen.SetResolution " + std::to_string(w) + "*" + std::to_string(sh));
}

float TremicFunctionScene::GetScreenWidth() {
  engine::Engine& e = engine::CurrentEngine();
  auto roots = engine::UIRoot::List(e);
  return roots.empty() ? static_cast<float>(e.platform().screen.width()) : static_cast<float>(roots.front()->manualWidth);
}

float TremicFunctionScene::GetScreenHeight() {
  engine::Engine& e = engine::CurrentEngine();
  auto roots = engine::UIRoot::List(e);
  return roots.empty() ? static_cast<float>(e.platform().screen.height())
                       : static_cast<float>(roots.front()->manualHeight);
}

void TremicFunctionScene::SetSleepTimeOut(int nTimeOut) { engine::CurrentEngine().platform().screen.SetSleepTimeout(nTimeOut); }

engine::Vector3 TremicFunctionScene::CalcFollowPosition(const engine::Camera* gameCamera, const engine::Camera* uiCamera,
                                                        engine::Vector3 vTargetPos) {
  if (!gameCamera || !uiCamera) return engine::Vector3::zero();
  // Viewport coordinates are the common ground between the cameras: the game camera turns the
  // world point into them and the UI camera turns them back into its own world. The depth carried
  // over belongs to the game camera's view, hence the z reset that follows.
  engine::Vector3 p = uiCamera->ViewportToWorldPoint(gameCamera->WorldToViewportPoint(vTargetPos));
  p.z = 0;
  return p;
}

// The catalogue taken from the compiled design tables (through the design-data library), with the
// server's own shop offers and ranking brackets made from those rows.
#pragma once

#include <string>

#include "server/catalog.h"

class rtDataMethod;

namespace server {

// Fills the catalogue from a loaded store. False, with the reason, when a row the rules need is missing.
bool CatalogFromDesign(const rtDataMethod& store, Catalog& out, std::string* error);
// Loads "TemplateData" from a folder and fills the catalogue from it.
bool LoadDesignCatalog(const std::string& folder, Catalog& out, std::string* error);

}  // namespace server

/*
 * Builds test declarations, taking over the given strings by move.
 */
#include "parvo/hypercasual/AbTestEntry.h"

#include <utility>

namespace Parvo::HyperCasual {

AbTestEntry::AbTestEntry(int index, std::string prefix, std::vector<std::string> values,
                         RequiredFeature requiredFeature)
    : index(index), prefix(std::move(prefix)), values(std::move(values)), requiredFeature(requiredFeature) {}

AbTestEntry AbTestEntry::CreateBool(int index, std::string prefix, RequiredFeature requiredFeature) {
    // "on" comes first and is therefore the default, so AbTestValueList reads a test with no
    // matching stored value as true.
    return AbTestEntry(index, std::move(prefix), {"on", "off"}, requiredFeature);
}

}  // namespace Parvo::HyperCasual

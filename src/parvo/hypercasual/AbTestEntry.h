#pragma once
// One A/B test as a game declares it: where its value is stored, its name and its possible values.

#include <string>
#include <vector>

namespace Parvo::HyperCasual {

class AbTestEntry {
public:
    // Device feature without which no value is drawn (the test then stores "null").
    enum class RequiredFeature { None = 0, Vibrator = 1 };

    int index = 0;                     // position in the stored value list; the user property's number
    std::string prefix;                // stored values read prefix + "_" + value
    std::vector<std::string> values;   // possible values; the first is the default
    RequiredFeature requiredFeature = RequiredFeature::None;

    AbTestEntry(int index, std::string prefix, std::vector<std::string> values,
                RequiredFeature requiredFeature = RequiredFeature::None);

    // An on/off test: values "on" and "off".
    static AbTestEntry CreateBool(int index, std::string prefix,
                                  RequiredFeature requiredFeature = RequiredFeature::None);
};

}  // namespace Parvo::HyperCasual

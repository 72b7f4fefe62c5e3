#pragma once

namespace Parvo::Statistics {

class Rand64;

// Something that draws random values.
class IDistribution {
public:
    virtual ~IDistribution() = default;

    virtual double Sample(Rand64& random) const = 0;
};

}  // namespace Parvo::Statistics

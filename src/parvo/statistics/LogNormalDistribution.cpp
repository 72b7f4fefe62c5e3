/*
 * Converts the wanted mean and variance once into parameters of the logarithm, then exponentiates
 * one scaled and shifted standard normal value per sample.
 */
#include "parvo/statistics/LogNormalDistribution.h"

#include <cmath>

#include "parvo/statistics/LogNormalFunction.h"
#include "parvo/statistics/NormalDistribution.h"

namespace Parvo::Statistics {

LogNormalDistribution::LogNormalDistribution(double average, double variance) {
    LogNormalFunction::ParametersFromMoments(average, variance, mu, sigma);
}

double LogNormalDistribution::Sample(Rand64& random) const {
    return std::exp(mu + sigma * NormalDistribution::StandardNormal(random));
}

}  // namespace Parvo::Statistics

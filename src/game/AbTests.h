#pragma once
// The game's A/B tests: the level table, the interstitial interval, the level index view version
// and the vibration version.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "parvo/hypercasual/AbTestsBase.h"

class AbTests final : public Parvo::HyperCasual::AbTestsBase {
public:
    // Member names are the test prefixes, values their indices.
    enum class Test { LevelTable = 0, AdInterval = 1, LevelIndexView = 2, Vibration = 3, Count = 6 };

    const std::string& LevelTableName() const { return levelTableName; }
    float AdInterval() const { return adInterval; }
    int LevelIndexViewVersion() const { return levelIndexViewVersion; }
    // Absent on a device without a vibrator.
    std::optional<int> VibrationVersion() const { return vibrationVersion; }

    // The level table loaded when the assigned one is missing.
    std::string GetDefaultLevelTableName() const;

    void FetchAssigned(const Parvo::HyperCasual::AbTestValueList& values) override;

    friend std::span<const std::pair<std::string_view, Test>> AbTestNames(Test);

protected:
    void OnCreateEntries() override;

private:
    const Parvo::HyperCasual::AbTestEntry* Find(Test test) const;

    std::string levelTableName = "20";
    float adInterval = 60.0f;
    int levelIndexViewVersion = 20;
    std::optional<int> vibrationVersion;
};

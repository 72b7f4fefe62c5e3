/*
 * Checks a list of screen names and opens those screens once the running game can show them. Parse
 * builds the object; Update is then called after every frame and does nothing until a level and
 * the system service exist. It opens the requested screens in a single pass, except the
 * interstitial, which stays pending until an ad is ready.
 */
#include "app/ShownWidgets.h"

#include <algorithm>
#include <sstream>

#include "game/Main.h"
#include "game/ui/LevelIndexView.h"
#include "parvo/hypercasual/AdService.h"
#include "parvo/hypercasual/SystemService.h"
#include "parvo/hypercasual/ui/LevelComplete.h"

const std::vector<std::string>& ShownWidgets::Names() {
    static const std::vector<std::string> names = {"level-number", "level-complete", "debug-menu",
                                                   "fps-view", "review", "interstitial", "no-connection"};
    return names;
}

// An empty name between commas is an error, as in "review,,fps-view", but one comma at the very
// end is accepted because getline finds nothing after it. An empty list is refused too.
std::optional<ShownWidgets> ShownWidgets::Parse(const std::string& list, std::string& error) {
    ShownWidgets widgets;
    std::istringstream in(list);
    for (std::string name; std::getline(in, name, ',');) {
        if (std::find(Names().begin(), Names().end(), name) == Names().end()) {
            error = name.empty() ? "an empty name" : "the unknown name \"" + name + "\"";
            return std::nullopt;
        }
        widgets.names.push_back(name);
    }
    if (widgets.names.empty()) {
        error = "no name";
        return std::nullopt;
    }
    return widgets;
}

void ShownWidgets::Update(Main& main) {
    Parvo::HyperCasual::SystemService* service = main.systemService.Get();
    // The flag is set before the loop, so a screen whose object is null is skipped for good and
    // not tried again.
    if (!opened && main.CurrentLevel() && service) {
        opened = true;
        for (const std::string& name : names) {
            if (name == "level-number" && main.levelIndexView) main.levelIndexView->Show(main.CurrentLevelIndex());
            if (name == "level-complete" && main.levelComplete) main.levelComplete->Show();
            if (name == "debug-menu") service->ShowDebugMenu();
            if (name == "fps-view") service->SetEnableFpsView(true);
            if (name == "review") service->RequestInAppReviewForDebug();
            if (name == "interstitial") interstitialPending = true;
            if (name == "no-connection")
                if (Parvo::HyperCasual::NoConnectionWindow* window = service->InitNoConnectionWindow(3)) window->Show();
        }
    }
    // Stands outside the first block because the ad may become ready many frames later. Clearing
    // the flag first makes it show once.
    if (interstitialPending && service && service->adService && service->InterstitialReady()) {
        interstitialPending = false;
        service->StartCoroutine(service->adService->CoShowInterstitial("show"));
    }
}

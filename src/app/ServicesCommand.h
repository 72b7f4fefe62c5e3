#pragma once
// `starcut services [--levels N] [--seed S]`: runs the service framework alone through a session
// on the virtual clock — start-up, N level starts and ends (clears and failures) with the
// interstitial routine after each, the progress saved — then exits cleanly and prints a JSON
// summary. Run twice on one --data-dir it is a first open and then a second start; the events are
// in <data dir>/analytics.jsonl and the records in <data dir>/prefs.json.

#include <ostream>
#include <string>
#include <vector>

class ServicesCommand {
public:
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

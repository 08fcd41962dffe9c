/*
 * Holds one process-wide Options object, built with its defaults on first use and overwritten in
 * place.
 */
#include "app/ProgramOptions.h"

namespace app {

namespace {
Options& stored() {
    static Options options;
    return options;
}
}  // namespace

const Options& programOptions() {
    return stored();
}
void setProgramOptions(const Options& options) {
    stored() = options;
}

}  // namespace app

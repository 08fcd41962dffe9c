#include "app/ApplicationFactory.h"

#include "app/DemoApplication.h"

namespace app {

ProgramApplication createApplication() {
    ProgramApplication made;
    made.application = std::make_unique<DemoApplication>();
    made.pauseRun = [] {};  // the demo has no run to pause
    return made;
}

}  // namespace app

// The page's end of the run: no signals, no files of its own to finish, no terminal to put
// back; the run ends as the runtime ends it.
#include "process/ending.h"

#include <cstdlib>

namespace ending {

void end_run(int status) {
    std::exit(status);
}

} // namespace ending

// The end of a soak run: the records file must parse, every entry must hold a value of its type, and the
// stages' play counts must add up to the total.
#pragma once

#include <string>

namespace soak {

struct RecordsVerdict {
    bool ok = false;
    std::string what;  // the first problem, or a summary when ok
};

RecordsVerdict checkRecords(const std::string& path, int stageCount);

}  // namespace soak

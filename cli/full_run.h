// The module with the parts of quorvel-calc that need Qt, loaded on demand, and
// the two entry points the program looks up in it.
#pragma once

#include "cli/contact_record.h"
#include "cli/input_buffer.h"

#include <cstddef>

namespace quorvel::cli {

/// The module's file name, looked for beside the program and then in the
/// installed library folder (QUORVEL_CALC_MODULE_DIR relative to the program's).
inline constexpr const char* FullRunModuleName = "quorvel-calc-full.so";

/// The most bytes a log file may have for the window to open it
/// (documents::MaxLogFileBytes, which the module checks it equals).
inline constexpr long long LogFileLimitBytes = 32758;

}  // namespace quorvel::cli

extern "C" {
/// The whole program on its command line, as main() would run it.
int quorvelCalcFullRun(int argc, char* argv[]);
/// Reads an ADX input into the consumer (readAdx without a copy).
void quorvelCalcReadAdx(quorvel::cli::InputBuffer& input, quorvel::cli::ContactConsumer& consumer);
}

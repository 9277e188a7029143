// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace quorvel::shell {

// fontconfig keeps one configuration for the process, loaded once and
// thread-safely; Qt's font database then takes it as it is.
FontConfigurationReading::FontConfigurationReading() : reading_(std::async(std::launch::async, [] { FcInit(); }))
{
}

// A future of std::async waits for its work when it goes.
FontConfigurationReading::~FontConfigurationReading() = default;

void FontConfigurationReading::wait()
{
    if (reading_.valid())
        reading_.get();
}

}  // namespace quorvel::shell

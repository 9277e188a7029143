// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's font configuration (fontconfig's), read on a thread of its own
// while the window program connects to the display: the main window's first
// text would otherwise wait for it.
#pragma once

#include <future>

namespace quorvel::shell {

class FontConfigurationReading {
public:
    /// Begins reading; made before the QApplication.
    FontConfigurationReading();
    FontConfigurationReading(const FontConfigurationReading&) = delete;
    FontConfigurationReading& operator=(const FontConfigurationReading&) = delete;
    /// Waits for the reading, if nobody did.
    ~FontConfigurationReading();

    /// Waits until the configuration is read, so that Qt's font database finds
    /// it rather than reading it a second time; before the first window.
    void wait();

private:
    std::future<void> reading_;
};

}  // namespace quorvel::shell

#include "shell/start_up_work.h"

#include "shell/application_icon.h"

#include <fontconfig/fontconfig.h>

namespace quorvel::shell {

StartUpWork::StartUpWork()
    // fontconfig keeps one configuration for the process, loaded once and
    // thread-safely; Qt's font database then takes it as it is.
    : fontConfiguration_(std::async(std::launch::async, [] { FcInit(); }))
{
}

// The futures of std::async wait for their work when they go.
StartUpWork::~StartUpWork() = default;

void StartUpWork::applicationMade()
{
    iconPictures_ = std::async(std::launch::async, applicationIconPictures);
    fontConfiguration_.get();
}

QIcon StartUpWork::programIcon()
{
    return applicationIcon(iconPictures_.valid() ? iconPictures_.get() : applicationIconPictures());
}

}  // namespace quorvel::shell

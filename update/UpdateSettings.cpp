/*
 * Fills the settings from this build's configured list address, public key and home page.
 */
#include "update/UpdateSettings.h"

#include "update/BuildSettings.h"

namespace ostrel::update
{
UpdateSettings UpdateSettings::fromBuild()
{
    return { updateListAddress(), kUpdatePublicKey(), ostrel::update::homePage() };
}
} // namespace ostrel::update

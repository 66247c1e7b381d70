#pragma once
// The feed's login shown to the player: the loading cover while the social login runs, the
// device-code prompt ("LOGIN FB", the address and the code, one CANCEL that stops the polling, as
// the back key does), and the success and error boxes. install() makes it the login that every
// feed write without a feed user starts.
#include <functional>
#include <string>

namespace activityPrompts {

void install();
// type "normal" or "auto"; onOk runs when OK closes the success box.
void loginWithPrompts(const std::string& type, std::function<void()> onOk = {});

} // namespace activityPrompts

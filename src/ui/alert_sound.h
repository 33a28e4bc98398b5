#pragma once

namespace rr::platform {

/* A short sound for a miss alert, the rare level's apart from the unusual's,
   played by the desktop: its sound theme through canberra-gtk-play, else the
   freedesktop theme's file through paplay. Where neither is installed or no
   audio answers, nothing is heard and nothing is reported. Never waits. */
void playAlertSound(bool rare);

} // namespace rr::platform

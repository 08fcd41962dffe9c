// The game mode handed from screen to screen. Every caller passes the normal mode; the kind of run is told by
// the stored challenge flag instead.
#pragma once

enum _GameMode {
    kGameModeNormal = 0,
};

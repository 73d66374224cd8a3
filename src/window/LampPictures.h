#pragma once

#include <QPixmap>

// The status lamps, drawn rather than loaded so that the program needs no image files.
enum class Lamp { Off, Red, Yellow, Green };

// Red and green are 16 x 15 pixels, yellow 16 x 14, the unlit lamp 16 x 15.
QPixmap lampPixmap(Lamp lamp);

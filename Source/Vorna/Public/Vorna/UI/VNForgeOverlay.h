// Vorna::ForgeOverlay: the smithy lines the HUD draws each frame for its player's
// character: the prompt of the station in reach, the block about the bar
// (metal and pattern, the heat bar with the metal's marks, the heat band, the
// metal left, the shape and quality it would have, hardness, sharpness,
// cracks and burn) and, while working at a station, the bar's views from
// above and from the side against the pattern, the marks over the bar in the
// world (hammer, hot-cut line, pad, wheel contact) and the help line of the
// tool. It keeps nothing between frames and changes nothing in the game; it
// draws on whatever canvas the HUD lends it, so tests read it back from a
// recording canvas.
#pragma once

class AVNCharacter;
class ICanvas;

namespace Vorna::ForgeOverlay
{
void Draw(ICanvas& Canvas, const AVNCharacter& Character, float Width, float Height);
}

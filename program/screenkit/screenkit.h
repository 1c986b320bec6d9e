// The screen kit: reusable screen pieces that take their texts as arguments.
#pragma once
#include <cstdint>
#include <string_view>

// Graphics start-up: refuses to run without an EGA or VGA adapter, then opens
// the 640 × 350 16-colour surface with a full-screen clipping viewport.
void StartGraphics();
// Registers gothic, sans serif, small and triplex; stops at the first refusal.
void RegisterFonts();

// A text in `colour` over a black copy `shadowOffset` pixels right and down,
// in the current text style. Leaves `colour` as the drawing colour.
void ShadowText(int16_t x, int16_t y, int16_t shadowOffset, int16_t colour, std::string_view text);
// A white ellipse outline in the box, filled magenta, the label centred in white.
void OvalButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view label);

// The opening screen; returns, cursor hidden, once the left button alone is
// pressed on its button.
void TitleScreen(std::string_view name, std::string_view version, std::string_view tagline,
                 std::string_view buttonLabel, bool playFanfare);

// The notice left on the text console when the program ends.
void ClosingNotice();

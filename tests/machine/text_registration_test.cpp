// Font registration: the compiled images are accepted as the fonts they say
// they are, spoilt copies are refused and leave the registration as it was,
// and RegisterFonts stops at the first refusal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/graphics/fonts/font_image.h"
#include "tests/support/open_surface.h"
#include "tests/support/whole_machine.h"

namespace {

namespace F = FontImageFormat;
using Image = std::vector<uint8_t>;

Image Copy(std::span<const uint8_t> s) { return Image(s.begin(), s.end()); }
Image CompiledImage(int font) {
  switch (font) {
    case TriplexFont: return Copy(GeneratedTriplexFont());
    case SmallFont: return Copy(GeneratedSmallFont());
    case SansSerifFont: return Copy(GeneratedSansSerifFont());
    default: return Copy(GeneratedGothicFont());
  }
}

void Put16(Image& m, int at, unsigned v) {
  m[at] = static_cast<uint8_t>(v);
  m[at + 1] = static_cast<uint8_t>(v >> 8);
}
unsigned Get16(const Image& m, int at) { return m[at] | m[at + 1] << 8; }
size_t Length(const Image& m) { return Get16(m, F::AtLength) | size_t{Get16(m, F::AtLength + 2)} << 16; }
// Makes the checksum right again after a change to the body, so that the
// check under test is the one that must catch the change.
void FixChecksum(Image& m) {
  unsigned sum = 0;
  for (size_t i = F::HeaderSize; i < Length(m); ++i) sum += m[i];
  Put16(m, F::AtChecksum, sum & 0xFFFF);
}

class FontRegistration : public OpenSurface {
 protected:
  void SetUp() override {
    OpenSurface::SetUp();
    ResetTextState();  // nothing registered
  }
  static void ExpectRegistered(bool triplex, bool small, bool sans, bool gothic) {
    EXPECT_TRUE(Surface.fontRegistered[DefaultFont]);
    EXPECT_EQ(Surface.fontRegistered[TriplexFont], triplex);
    EXPECT_EQ(Surface.fontRegistered[SmallFont], small);
    EXPECT_EQ(Surface.fontRegistered[SansSerifFont], sans);
    EXPECT_EQ(Surface.fontRegistered[GothicFont], gothic);
  }
};

TEST_F(FontRegistration, EachCompiledImageIsAcceptedAsItsOwnFont) {
  const struct {
    int font;
    std::span<const uint8_t> (*image)();
  } images[] = {{TriplexFont, TriplexFontImage},
                {SmallFont, SmallFontImage},
                {SansSerifFont, SansSerifFontImage},
                {GothicFont, GothicFontImage}};
  for (const auto& i : images) {
    EXPECT_EQ(registerbgifont(i.image()), i.font);
    EXPECT_TRUE(Surface.fontRegistered[i.font]);
    EXPECT_EQ(Surface.fontImage[i.font], i.image().data());
  }
}

TEST_F(FontRegistration, ResetTextStateForgetsEveryRegistration) {
  RegisterFonts();
  ExpectRegistered(true, true, true, true);
  ResetTextState();
  ExpectRegistered(false, false, false, false);
  for (int f = 0; f <= GothicFont; ++f) EXPECT_EQ(Surface.fontImage[f], nullptr);
}

struct Spoiling {
  const char* what;
  std::function<void(Image&)> spoil;
};

// Each spoils one thing of a sound image of the small font.
const Spoiling Spoilings[] = {
    {"wrong signature", [](Image& m) { m[0] = 'X'; }},
    {"signature's last byte", [](Image& m) { m[7] = 1; }},
    {"another version", [](Image& m) { Put16(m, F::AtVersion, 2); }},
    {"another header size", [](Image& m) { Put16(m, F::AtHeaderSize, 32); }},
    {"empty", [](Image& m) { m.clear(); }},
    {"only part of the header", [](Image& m) { m.resize(F::HeaderSize - 1); }},
    {"only the header", [](Image& m) { m.resize(F::HeaderSize); }},
    {"one byte short", [](Image& m) { m.pop_back(); }},
    {"half the image", [](Image& m) { m.resize(m.size() / 2); }},
    {"length beyond the image", [](Image& m) { Put16(m, F::AtLength, Get16(m, F::AtLength) + 2); }},
    {"length shorter than the header", [](Image& m) { Put16(m, F::AtLength, 8); }},
    {"font number 0", [](Image& m) { m[F::AtFont] = 0; }},
    {"font number 5", [](Image& m) { m[F::AtFont] = 5; }},
    {"no glyphs", [](Image& m) { Put16(m, F::AtGlyphCount, 0); }},
    {"glyphs past character 255", [](Image& m) { m[F::AtFirstChar] = 200; }},
    {"more glyphs than the table holds", [](Image& m) { Put16(m, F::AtGlyphCount, Get16(m, F::AtGlyphCount) + 1); }},
    {"fewer glyphs than the table holds", [](Image& m) { Put16(m, F::AtGlyphCount, Get16(m, F::AtGlyphCount) - 1); }},
    {"more points than there are", [](Image& m) { Put16(m, F::AtPointCount, Get16(m, F::AtPointCount) + 1); }},
    {"glyph table elsewhere", [](Image& m) { Put16(m, F::AtGlyphTable, F::HeaderSize + 2); }},
    {"points elsewhere", [](Image& m) { Put16(m, F::AtPoints, Get16(m, F::AtPoints) - 6); }},
    {"empty cell", [](Image& m) { m[F::AtCellBottom] = m[F::AtCellTop]; }},
    {"size 1 of no pixels", [](Image& m) { m[F::AtScale] = 0; }},
    {"sizes shrinking", [](Image& m) { m[F::AtScale + 9] = m[F::AtScale + 8] - 1; }},
    {"a body byte changed", [](Image& m) { m[m.size() - 1] ^= 0x11; }},
    {"checksum changed", [](Image& m) { m[F::AtChecksum] ^= 1; }},
    {"a glyph's points past the end",
     [](Image& m) {
       Put16(m, F::HeaderSize + 10 * F::GlyphEntrySize + 2, Get16(m, F::AtPointCount));  // glyph 10 starts at the end
       FixChecksum(m);
     }},
    {"a glyph of too many points",
     [](Image& m) {
       Put16(m, F::HeaderSize + 94 * F::GlyphEntrySize + 4, 500);
       FixChecksum(m);
     }},
    {"a glyph's right before its left",
     [](Image& m) {
       m[F::HeaderSize + 33 * F::GlyphEntrySize + 1] = static_cast<uint8_t>(-40);
       FixChecksum(m);
     }},
};

TEST_F(FontRegistration, SpoiltImagesAreRefusedAndChangeNothing) {
  registerbgifont(TriplexFontImage());
  for (const Spoiling& s : Spoilings) {
    SCOPED_TRACE(s.what);
    Image m = CompiledImage(SmallFont);
    s.spoil(m);
    EXPECT_LT(registerbgifont(m), 0);
    ExpectRegistered(true, false, false, false);
    EXPECT_EQ(Surface.fontImage[SmallFont], nullptr);
  }
}

// A copy is as good as the compiled image (so the spoilings above that mend
// the checksum spoil only what they say), and once registered it is the one drawn.
TEST_F(FontRegistration, AnUnspoiltCopyIsAcceptedAndUsed) {
  Image m = CompiledImage(SmallFont);
  FixChecksum(m);
  ASSERT_EQ(registerbgifont(m), SmallFont);
  EXPECT_EQ(Surface.fontImage[SmallFont], m.data());
  settextstyle(SmallFont, 0, 4);
  EXPECT_EQ(Surface.font, SmallFont);
  EXPECT_EQ(Surface.charSize, 4);
  outtextxy(10, 10, "drawn from the copy");
  EXPECT_GT(CountColour(15, 0, 0, 300, 40), 50);
}

// RegisterFonts goes gothic, sans serif, small, triplex and stops at the first refusal.
TEST_F(FontRegistration, RegisterFontsStopsAtTheFirstRefusal) {
  const struct {
    int refused;
    bool triplex, small, sans, gothic;
  } cases[] = {
      {GothicFont, false, false, false, false},
      {SansSerifFont, false, false, false, true},
      {SmallFont, false, false, true, true},
      {TriplexFont, false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    ResetTextState();
    Image spoilt = CompiledImage(c.refused);
    spoilt[3] ^= 0x20;  // the signature
    SubstituteFontImage(c.refused, spoilt);
    RegisterFonts();
    ExpectRegistered(c.triplex, c.small, c.sans, c.gothic);
    // A font left unregistered gives the bitmap font at size 1 when selected.
    settextstyle(c.refused, 0, 4);
    EXPECT_EQ(Surface.font, DefaultFont);
    EXPECT_EQ(Surface.charSize, 1);
  }
  ResetTextState();
  RegisterFonts();  // the substitutes are gone: everything is accepted again
  ExpectRegistered(true, true, true, true);
}

}  // namespace

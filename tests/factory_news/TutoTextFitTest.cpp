#include <string>
#include <vector>

#include "TutoFixture.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/Utf8.hpp"

// Every text of the tutorial stays inside its box, each character counted as a full-width
// square of the font size (the widest a character of these texts can be). A longer wording
// must come with a wider box or a smaller size.

namespace {

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string_view::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    out.push_back(text.substr(start));
    return out;
}

size_t codePointCount(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) rt::decodeUtf8(text, pos);
    return n;
}

void collectTexts(const rt::Container& c, std::vector<const rt::TextField*>& out) {
    for (const auto& child : c.children()) {
        if (auto* text = dynamic_cast<const rt::TextField*>(child.get())) out.push_back(text);
        if (auto* inner = dynamic_cast<const rt::Container*>(child.get()))
            collectTexts(*inner, out);
    }
}

class TutoTextFit : public TutoFixture, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(TutoTextFit, EveryTextFitsItsBox) {
    auto clip = design.build(GetParam());
    ASSERT_TRUE(clip);
    std::vector<const rt::TextField*> texts;
    collectTexts(*clip, texts);
    ASSERT_FALSE(texts.empty());
    for (const rt::TextField* field : texts) {
        SCOPED_TRACE(field->name);
        const rt::TextStyle* style = field->style();
        ASSERT_NE(style, nullptr);
        EXPECT_FALSE(field->text().empty());
        std::vector<std::string_view> rows = lines(field->text());
        double charWidth = style->size + style->letterSpacing;
        for (std::string_view row : rows)
            EXPECT_LE(static_cast<double>(codePointCount(row)) * charWidth, field->width) << row;
        double height =
            style->size * (1 + style->lineSpacing * static_cast<double>(rows.size() - 1));
        EXPECT_LE(height, field->height);
    }
}

INSTANTIATE_TEST_SUITE_P(TutorialSymbols, TutoTextFit,
                         ::testing::Values("TutoPages", "TutoHint1", "TutoHint2"));

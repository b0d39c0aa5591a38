#include "factory/NewsPanel.hpp"

#include <algorithm>
#include <array>

#include "app/GamePro.hpp"
#include "app/MainServices.hpp"
#include "app/SaveArray.hpp"
#include "app/SaveRules.hpp"
#include "factory/MsgPro.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

NewsPanel::NewsPanel(MainServices& owner, rt::Clip& panel, const int32_t& feverStat)
    : news_btn(panel),
      parentMC(owner),
      feverStat_(feverStat),
      newsText_(rt::requireChild<rt::TextField>(panel, "_panel.msg_text")),
      scroll_(newsText_) {
    // Read as the integer field it is: truncated and wrapped, never cast out of range.
    SaveRules rules(owner.so);
    newsOpenFlg = rules.intAtLeastZero("newsOpenFlg", newsOpenFlg);
}

void NewsPanel::_set() {
    // Hidden until the player has made enough grains; folded or unfolded as last left.
    news_btn.visible = false;
    // Unfolding stops on its rest frame; folding runs on to the last frame and back to rest.
    news_btn.addFrameScript(OPEN_FRAME, [this] { news_btn.stop(); });
    news_btn.addFrameScript(news_btn.totalFrames(), [this] { news_btn.gotoAndStop(CLOSED_FRAME); });
    news_btn.gotoAndStop(newsOpenFlg == 0 ? CLOSED_FRAME : OPEN_FRAME);
    // Every headline's glyphs ahead, and room for the longest, so that a new headline costs
    // its frame nothing.
    size_t longest = 0;
    for (std::string_view msg : MsgPro::FLOOR_MSG_ARRAY) {
        if (newsText_.style()) parentMC.platform.stage.drawAhead().addText(*newsText_.style(), msg);
        longest = std::max(longest, msg.size());
    }
    newsText_.reserveText(longest);
    // Laying out costs glyph metrics: only headlines that may not fit are measured.
    for (size_t i = 0; i < MsgPro::FLOOR_MSG_ARRAY.size(); ++i) {
        newsText_.setText(MsgPro::FLOOR_MSG_ARRAY[i]);
        double bound = fullWidthOverflow();
        overflowArray_[i] = bound <= 0 ? bound : overflow();
    }
    setRandomNews();
}

NewsPanel::~NewsPanel() {
    unlisten();
}

void NewsPanel::listen() {
    token_ = news_btn.on(rt::TouchType::Down, [this](rt::TouchEvent&) { newsDown(); });
}

void NewsPanel::unlisten() {
    if (token_) news_btn.off(token_);
    token_ = {};
}

void NewsPanel::play_loop() {
    if (newsStartFlg == 0 && !feverRuns() && parentMC.economy.totalMakeMoney > START_MONEY) {
        news_btn.visible = true;
        newsStartFlg = 1;
    }
    glide();
    if (newsOpenFlg != 1) return;
    if (newsReloadCnt < NEWS_RELOAD_CNT_MAX) {
        ++newsReloadCnt;
        return;
    }
    setRandomNews();
    newsReloadCnt = 0;
}

void NewsPanel::glide() {
    bool atRest = !news_btn.isPlaying();
    int32_t frame = news_btn.currentFrame();
    // Folded away or hidden: the headline waits at its start for the next unfolding.
    if (!news_btn.visible || (atRest && frame == CLOSED_FRAME)) {
        scroll_.rewind();
        return;
    }
    if (atRest && frame == OPEN_FRAME) scroll_.step();
}

double NewsPanel::overflow() const {
    if (rt::TextMetrics* metrics = parentMC.platform.stage.textMetrics())
        return metrics->measure(newsText_).width - newsText_.width;
    return fullWidthOverflow();
}

double NewsPanel::fullWidthOverflow() const {
    // Every character counted as wide as a full-width one (a square of the font size): a bound
    // that never cuts the headline short.
    const rt::TextStyle* style = newsText_.style();
    if (!style) return 0;
    double chars = 0;
    for (unsigned char c : newsText_.text()) chars += (c & 0xC0) != 0x80 ? 1 : 0;
    int size = style->size;
    // A shrinking text too wide at its style's size is drawn at most at its smallest one.
    bool shrinks = newsText_.fit() == rt::TextFit::Shrink && newsText_.minFitSize() > 0;
    if (shrinks && chars * (size + style->letterSpacing) > newsText_.width)
        size = std::min(size, newsText_.minFitSize());
    return chars * (size + style->letterSpacing) - newsText_.width;
}

void NewsPanel::newsDown() {
    if (feverRuns()) return;
    // Only a panel at rest toggles: a touch during the animation does nothing.
    int32_t frame = news_btn.currentFrame();
    if (news_btn.isPlaying()) return;
    if (frame == CLOSED_FRAME) {
        news_btn.gotoAndPlay(CLOSED_FRAME + 1);
        newsOpenFlg = 1;
    } else if (frame == OPEN_FRAME) {
        news_btn.gotoAndPlay(FOLD_FRAME);
        newsOpenFlg = 0;
    } else {
        return;
    }
    saveNewsOpenFlg();
    parentMC.sound.play(parentMC.sound.clickSound, *parentMC.sound.clickSoundTransform);
}

void NewsPanel::setRandomNews() {
    const rt::ArrayRef& opened = parentMC.economy.floorOpenFlgArray;
    std::array<int32_t, GamePro::FLOOR_NUM_MAX> open{};
    int32_t openNum = 0;
    for (int32_t i = 0; i < GamePro::FLOOR_NUM_MAX; ++i) {
        if (SaveArray::get(opened, i) == 1) open[static_cast<size_t>(openNum++)] = i;
    }
    int32_t floor = 0;
    if (openNum > 0) floor = open[static_cast<size_t>(parentMC.util.xGetRandom(0, openNum - 1))];
    setNews(MsgPro::getFloorNewsRandom(floor, parentMC.util));
}

void NewsPanel::setNews(std::string_view headline) {
    newsText_.setText(headline);
    // A headline of the table is known by its place in it.
    const auto& table = MsgPro::FLOOR_MSG_ARRAY;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].data() != headline.data() || table[i].size() != headline.size()) continue;
        scroll_.restart(overflowArray_[i]);
        return;
    }
    scroll_.restart(overflow());
}

void NewsPanel::saveNewsOpenFlg() {
    parentMC.so.set("newsOpenFlg", rt::Value(newsOpenFlg));
    parentMC.so.flush();
}

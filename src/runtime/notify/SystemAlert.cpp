/*
 * Builds a modal two-button panel from display objects and gives it to the stage as its overlay.
 * show() puts the tree and its touch handlers together, the handlers keep the button being pressed
 * in pressed_, and a touch-up on that same button goes to answer(), which takes the alert down
 * before it calls back. press() joins at answer() without any touch. root_ set means an alert is
 * up; panel_ and dim_ are plain pointers into its tree and hold only as long as root_ does.
 */
#include "runtime/notify/SystemAlert.hpp"

#include <utility>

#include "runtime/Bitmap.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

namespace rt {

namespace {

// A phone's alert, in stage units (two to a point of a phone's 320-point-wide screen).
constexpr double PANEL_W = 540;
constexpr double PANEL_RADIUS = 28;
constexpr double PAD_X = 32;
constexpr double TITLE_Y = 38;
constexpr double TITLE_H = 88;
constexpr double MESSAGE_Y = 134;
constexpr double MESSAGE_H = 132;
constexpr double LINE_Y = 298;
constexpr double HAIRLINE = 2;
constexpr double BUTTON_H = 88;
// 298 + 2 + 88 = 388: the buttons end exactly at the panel's lower edge, so moving LINE_Y or
// changing BUTTON_H resizes the panel with them.
constexpr double PANEL_H = LINE_Y + HAIRLINE + BUTTON_H;

const Color DIM{0, 0, 0, 0.4f};
const Color PANEL = Color::rgb(0xF4F4F6, 0.98f);
const Color LINE = Color::rgb(0xC6C6C8);
const Color TEXT = Color::rgb(0x111111);
const Color BUTTON_TEXT = Color::rgb(0x0A7AFF);
const Color PRESSED = Color::rgb(0xD0D0D4, 0.9f);
const Color UNPRESSED{1, 1, 1, 0};

TextStyle style(const char* name, int size, Color color) {
    TextStyle s;
    s.name = name;
    s.size = size;
    s.color = color;
    s.align = TextAlign::Center;
    s.lineSpacing = 1.3;
    return s;
}

std::shared_ptr<TextField> text(const TextStyle* s, const char* name, const std::string& value,
                                double y, double h) {
    auto field = std::make_shared<TextField>(s, PANEL_W - 2 * PAD_X, h);
    field->name = name;
    field->x = PAD_X;
    field->y = y;
    field->wordWrap = true;
    field->centerVertically = true;
    field->setFit(TextFit::Shrink);
    field->mouseEnabled = false;
    field->setText(value);
    return field;
}

std::shared_ptr<RectShape> rect(const char* name, double x, double y, double w, double h,
                                Color fill, double radius = 0) {
    auto shape = std::make_shared<RectShape>(w, h, fill, radius);
    shape->name = name;
    shape->x = x;
    shape->y = y;
    return shape;
}

}  // namespace

SystemAlert::SystemAlert(Stage& stage)
    : stage_(stage),
      titleStyle_(style("system_alert_title", 34, TEXT)),
      messageStyle_(style("system_alert_message", 26, TEXT)),
      buttonStyle_(style("system_alert_button", 34, BUTTON_TEXT)) {}

SystemAlert::~SystemAlert() {
    // The touch handlers capture this, so their tree has to leave the stage before the object
    // goes.
    dismiss();
}

void SystemAlert::show(Content content, Answered answered) {
    // Must come before the new callback is stored: dismiss() clears answered_, and with it the
    // callback of an alert that is replaced.
    dismiss();
    answered_ = std::move(answered);
    auto root = std::make_shared<Container>();
    root->name = "system_alert";
    // The 1 by 1 size is only a placeholder; fitVisibleArea() below stretches it before the stage
    // gets the tree.
    dim_ = root->addChild(rect("dim", 0, 0, 1, 1, DIM));
    auto panel = std::make_shared<Container>();
    panel->name = "panel";
    panel->addChild(rect("panel_bg", 0, 0, PANEL_W, PANEL_H, PANEL, PANEL_RADIUS));
    panel->addChild(text(&titleStyle_, "title", content.title, TITLE_Y, TITLE_H));
    panel->addChild(text(&messageStyle_, "message", content.message, MESSAGE_Y, MESSAGE_H));
    panel->addChild(rect("line", 0, LINE_Y, PANEL_W, HAIRLINE, LINE));
    // (540 - 2) / 2 = 269, so the right button starts at 271 and ends at 540, with the dividing
    // line between them.
    const double half = (PANEL_W - HAIRLINE) / 2;
    panel->addChild(makeButton(content.left, 0, half, 0));
    panel->addChild(makeButton(content.right, half + HAIRLINE, half, 1));
    panel->addChild(rect("line_between", half, LINE_Y + HAIRLINE, HAIRLINE, BUTTON_H, LINE));
    panel_ = root->addChild(std::move(panel));
    // Nothing of the app hears a touch on the alert; a touch-up off the button pressed
    // presses nothing.
    for (TouchType type : {TouchType::Down, TouchType::Move, TouchType::Up, TouchType::Wheel}) {
        root->on(type, [this](TouchEvent& e) {
            if (e.type == TouchType::Up && e.target == dim_) pressed_ = -1;
            e.stopPropagation();
        });
    }
    root_ = root;
    fitVisibleArea();
    stage_.setOverlay(std::move(root));
}

std::shared_ptr<Container> SystemAlert::makeButton(const Button& button, double x, double width,
                                                   int index) {
    auto box = std::make_shared<Container>();
    box->name = button.name;
    box->x = x;
    box->y = LINE_Y + HAIRLINE;
    // The bottom corners stay inside the panel's rounding.
    const double inset = PANEL_RADIUS / 2;
    // With an inset of 14, the left highlight spans 14 to 269 of its box and the right one 0 to
    // 255, so both reach the middle line.
    RectShape* bg =
        box->addChild(rect("bg", index == 0 ? inset : 0, 0, width - inset, BUTTON_H, UNPRESSED));
    auto label = std::make_shared<TextField>(&buttonStyle_, width, BUTTON_H);
    label->name = "label";
    label->centerVertically = true;
    label->setFit(TextFit::Shrink);
    label->mouseEnabled = false;
    label->setText(button.label);
    box->addChild(std::move(label));
    box->mouseChildren = false;
    box->on(TouchType::Down, [this, bg, index](TouchEvent&) {
        pressed_ = index;
        bg->fill = PRESSED;
    });
    // Only the highlight goes. pressed_ stays, so a finger that slides off and comes back before
    // lifting still answers.
    box->on(TouchType::Out, [this, bg, index](TouchEvent&) {
        if (pressed_ == index) bg->fill = UNPRESSED;
    });
    box->on(TouchType::Up, [this, index](TouchEvent&) {
        // A touch-down on button 0 and a touch-up on button 1 answers nothing, and the press is
        // forgotten.
        if (pressed_ == index) answer(index);
        pressed_ = -1;
    });
    return box;
}

void SystemAlert::fitVisibleArea() {
    if (!root_) return;
    const Rect area = stage_.visibleArea();
    auto* dim = static_cast<RectShape*>(dim_);
    dim->x = area.x;
    dim->y = area.y;
    dim->width = area.w;
    dim->height = area.h;
    // An area 640 wide starting at 0 puts the panel at (640 - 540) / 2 = 50. An area narrower than
    // the panel gives a negative offset, and it overhangs evenly.
    panel_->x = area.x + (area.w - PANEL_W) / 2;
    panel_->y = area.y + (area.h - PANEL_H) / 2;
}

bool SystemAlert::press(int button) {
    if (!root_) return false;
    answer(button);
    return true;
}

void SystemAlert::answer(int button) {
    // Moved out first because dismiss() clears answered_. Calling it last lets the callback show
    // another alert without that one being taken down here.
    Answered answered = std::move(answered_);
    dismiss();
    if (answered) answered(button);
}

void SystemAlert::dismiss() {
    if (!root_) return;
    stage_.setOverlay(nullptr);
    root_.reset();
    panel_ = nullptr;
    dim_ = nullptr;
    pressed_ = -1;
    answered_ = nullptr;
}

}  // namespace rt

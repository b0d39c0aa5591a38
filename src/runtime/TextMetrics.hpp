#pragma once
// How wide a text field's text turns out when drawn, for the few places that must know (a
// ticker that glides a headline running past its box). The renderer answers with the layout
// it draws with, so the figure holds to the pixel. Laying out costs a little: ask when a text
// changes, never every frame.

namespace rt {

class TextField;

class TextMetrics {
public:
    struct Extent {
        // The widest line, in the field's own units, at the size it is drawn (after any fit).
        double width = 0;
        int fontSize = 0;
    };

    virtual ~TextMetrics() = default;
    virtual Extent measure(const TextField& field) = 0;
};

}  // namespace rt

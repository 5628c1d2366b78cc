// How the long pixel operations report their steps and learn of a cancel.
#pragma once

namespace picture {

class PixelProgress {
public:
    virtual ~PixelProgress() = default;
    // The operation's stage changed (each operation numbers its own stages).
    virtual void Stage(int) {}
    virtual void Step(int /*total*/, int /*done*/) {}
    // Asked at the points where the operation may stop; false stops it.
    virtual bool Continue() { return true; }
};

}  // namespace picture

/*
 * Switches one row of devices on and off and cycles its image through frames 0, 1, 2 and back to
 * 0.
 */
#include "factory/SouchiBM.hpp"

SouchiBM::SouchiBM(const Frames& frames) : rt::Bitmap(frames[0]), bitmapArray(frames) {
    smoothing = true;
    visible = false;
}

void SouchiBM::_set() {
    stat = 1;
    visible = true;
    setImage(bitmapArray[0]);
}

void SouchiBM::_del() {
    stat = 0;
    visible = false;
}

void SouchiBM::gotoNextFrame() {
    frameNo = frameNo + 1 < FRAME_NUM ? frameNo + 1 : 0;
    setImage(bitmapArray[frameNo]);
}

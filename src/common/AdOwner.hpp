#pragma once
// What the ad slots and the full-screen panels call back into: Main, or a test's stand-in.
#include <cstdint>

class AdOwner {
public:
    virtual ~AdOwner() = default;
    // A slot was shown, or hidden by a stop, a pause or a failure; the frames around it follow.
    virtual void callBackAdOK(int32_t adNo) = 0;
    virtual void callBackAdNG(int32_t adNo) = 0;
    // Whether the application is suspended (Main's chudanFlg): slots do not count then.
    virtual bool adSuspended() const = 0;

    virtual void call_zengamen_ok() = 0;
    virtual void call_zengamen_ng() = 0;
    virtual void call_zengamen_stop(int32_t flg) = 0;
    virtual void call_appJisha_stop(int32_t flg) = 0;
};

/* The contact record and entry points of the multitouch library. Plain C so that the library,
 * the manager that loads it and anything else can share one definition of the layout. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    float x;
    float y;
} MTPoint;

typedef struct {
    MTPoint pos;
    MTPoint vel;
} MTReadout;

/* One contact of one frame, 96 bytes, native byte order, records back to back in a frame. */
typedef struct {
    int32_t frame;
    int32_t padding0;
    double timestamp;
    int32_t identifier;
    int32_t state;
    int32_t foo3;
    int32_t foo4;
    MTReadout normalized; /* x 0 left .. 1 right, y 0 bottom .. 1 top */
    float size;
    int32_t zero1;
    float angle;
    float majorAxis; /* millimetres */
    float minorAxis; /* millimetres */
    MTReadout mm;
    int32_t zero2[2];
    float unk2;
} MTFinger;

/* The phase of a contact. The library writes 3 to 5; readers also classify the others, which
 * other sources of records send. */
enum {
    MTContactStateNotTracking = 0,
    MTContactStateApproaching = 1, /* coming into range, not yet touching */
    MTContactStateHovering = 2,    /* in range above the surface */
    MTContactStateTouchDown = 3,   /* first frame of a contact */
    MTContactStateTouching = 4,
    MTContactStateLifting = 5,   /* the one frame in which the contact ends */
    MTContactStateLingering = 6, /* just lifted, still in range: still counts as touching */
    MTContactStateOutOfRange = 7 /* gone from range: ends the contact as lifting does */
};

typedef void* MTDeviceRef;
typedef int (*MTContactCallbackFunction)(int device, MTFinger* contacts, int count,
                                         double timestamp, int frame);

typedef MTDeviceRef (*MTDeviceCreateDefaultFunction)(void);
typedef void (*MTRegisterContactFrameCallbackFunction)(MTDeviceRef, MTContactCallbackFunction);
typedef void (*MTDeviceStartFunction)(MTDeviceRef, int);
typedef void (*MTDeviceStopFunction)(MTDeviceRef);
/* Optional, our library only: 1 while a readable touchpad is open, 0 while one is awaited. */
typedef int (*MTDeviceHasTouchpadFunction)(MTDeviceRef);

#ifdef __cplusplus
}

static_assert(sizeof(MTFinger) == 96, "contact record is 96 bytes");
static_assert(offsetof(MTFinger, frame) == 0);
static_assert(offsetof(MTFinger, timestamp) == 8);
static_assert(offsetof(MTFinger, identifier) == 16);
static_assert(offsetof(MTFinger, state) == 20);
static_assert(offsetof(MTFinger, foo3) == 24);
static_assert(offsetof(MTFinger, foo4) == 28);
static_assert(offsetof(MTFinger, normalized) == 32);
static_assert(offsetof(MTFinger, normalized.pos.y) == 36);
static_assert(offsetof(MTFinger, normalized.vel) == 40);
static_assert(offsetof(MTFinger, size) == 48);
static_assert(offsetof(MTFinger, zero1) == 52);
static_assert(offsetof(MTFinger, angle) == 56);
static_assert(offsetof(MTFinger, majorAxis) == 60);
static_assert(offsetof(MTFinger, minorAxis) == 64);
static_assert(offsetof(MTFinger, mm) == 68);
static_assert(offsetof(MTFinger, zero2) == 84);
static_assert(offsetof(MTFinger, unk2) == 92);
#else
_Static_assert(sizeof(MTFinger) == 96, "contact record is 96 bytes");
#endif

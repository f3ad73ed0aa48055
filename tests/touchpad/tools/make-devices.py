#!/usr/bin/env python3
"""Writes the umockdev device files (.umockdev sysfs/udev description, .ioctl evdev replies) of
the test touchpads, and the event recordings of the hand-made multitouch pad, into ../data.

Run it again after changing a device or a gesture; the generated files are committed."""

import os
import struct

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")

EV_SYN, EV_KEY, EV_ABS = 0, 1, 3
SYN_REPORT = 0
BTN_LEFT, BTN_TOOL_FINGER, BTN_TOOL_QUINTTAP, BTN_TOUCH = 0x110, 0x145, 0x148, 0x14A
BTN_TOOL_DOUBLETAP, BTN_TOOL_TRIPLETAP, BTN_TOOL_QUADTAP = 0x14D, 0x14E, 0x14F
BTN_RIGHT, BTN_MIDDLE = 0x111, 0x112
ABS_X, ABS_Y, ABS_PRESSURE, ABS_TOOL_WIDTH = 0x00, 0x01, 0x18, 0x1C
ABS_MT_SLOT, ABS_MT_TOUCH_MAJOR, ABS_MT_TOUCH_MINOR = 0x2F, 0x30, 0x31
ABS_MT_WIDTH_MAJOR, ABS_MT_WIDTH_MINOR, ABS_MT_ORIENTATION = 0x32, 0x33, 0x34
ABS_MT_POSITION_X, ABS_MT_POSITION_Y, ABS_MT_TOOL_TYPE = 0x35, 0x36, 0x37
ABS_MT_TRACKING_ID, ABS_MT_PRESSURE = 0x39, 0x3A
INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD, INPUT_PROP_SEMI_MT = 0x00, 0x02, 0x03
INPUT_PROP_TOPBUTTONPAD, INPUT_PROP_PRESSUREPAD = 0x04, 0x07
MT_TOOL_PALM = 2

# Bytes of each EVIOCGBIT reply, as the kernel sizes them.
BIT_LENGTHS = {0: 8, 1: 96, 2: 8, 3: 8, 4: 8, 5: 8, 0x11: 8, 0x12: 8, 0x15: 16}


def parse_evemu(path):
    desc = {"bits": {}, "abs": {}, "props": b""}
    for line in open(path):
        if line.startswith("N:"):
            desc["name"] = line[2:].strip()
        elif line.startswith("I:"):
            desc["id"] = [int(v, 16) for v in line[2:].split()]
        elif line.startswith("P:"):
            desc["props"] += bytes(int(v, 16) for v in line[2:].split())
        elif line.startswith("B:"):
            values = [int(v, 16) for v in line[2:].split()]
            desc["bits"][values[0]] = desc["bits"].get(values[0], b"") + bytes(values[1:])
        elif line.startswith("A:"):
            parts = line[2:].split()
            code = int(parts[0], 16)
            numbers = [int(v) for v in parts[1:]] + [0]
            desc["abs"][code] = numbers[:5]
    return desc


def bitfield(codes, length):
    data = bytearray(length)
    for code in codes:
        data[code // 8] |= 1 << (code % 8)
    return bytes(data)


def padded(text, length=255):
    data = text.encode() + b"\0"
    return data + b"\0" * (length - len(data))


def write_ioctl(path, devnode, desc, phys):
    lines = ["@DEV " + devnode]
    lines.append("EVIOCGBIT(0) 8 " + desc["bits"][0][:8].ljust(8, b"\0").hex().upper())
    name = desc["name"]
    lines.append("EVIOCGNAME(0) %d %s" % (len(name) + 1, padded(name).hex().upper()))
    lines.append("EVIOCGPHYS(0) %d %s" % (len(phys) + 1, padded(phys).hex().upper()))
    lines.append("EVIOCGUNIQ(0) 1 %s" % padded("").hex().upper())
    lines.append("EVIOCGID 0 " + struct.pack("<4H", *desc["id"]).hex().upper())
    lines.append("EVIOCGVERSION 0 01000100")
    lines.append("EVIOCGPROP(0) 8 " + desc["props"][:8].ljust(8, b"\0").hex().upper())
    for ev_type, length in BIT_LENGTHS.items():
        if ev_type == 0:
            continue
        data = desc["bits"].get(ev_type, b"")[:length].ljust(length, b"\0")
        lines.append("EVIOCGBIT(%d) %d %s" % (ev_type, length, data.hex().upper()))
    lines.append("EVIOCGKEY(0) 96 " + ("00" * 96))
    lines.append("EVIOCGLED(0) 8 " + ("00" * 8))
    lines.append("EVIOCGSW(0) 8 " + ("00" * 8))
    for code, (minimum, maximum, fuzz, flat, resolution) in sorted(desc["abs"].items()):
        value = 0
        info = struct.pack("<6i", value, minimum, maximum, fuzz, flat, resolution)
        name = "EVIOCGABS" if code == 0 else "EVIOCGABS(%d)" % code
        lines.append("%s 0 %s" % (name, info.hex().upper()))
    slots = desc["abs"][ABS_MT_SLOT][1] + 1 if ABS_MT_SLOT in desc["abs"] else 0
    for code in sorted(c for c in desc["abs"] if slots and c > ABS_MT_SLOT):
        initial = -1 if code == ABS_MT_TRACKING_ID else 0
        data = struct.pack("<I", code) + struct.pack("<%di" % slots, *([initial] * slots))
        lines.append("EVIOCGMTSLOTS(0) 0 " + data.hex().upper())
    open(path, "w").write("\n".join(lines) + "\n")


def write_umockdev(path, syspath, number, desc, phys, properties):
    minor = 64 + number
    event = ["P: %s/event%d" % (syspath, number), "N: input/event%d" % number,
             "E: DEVNAME=/dev/input/event%d" % number, "E: ID_INPUT=1", "E: ID_INPUT_TOUCHPAD=1"]
    event += ["E: %s=%s" % kv for kv in properties]
    event += ["E: MAJOR=13", "E: MINOR=%d" % minor, "E: SUBSYSTEM=input",
              "A: dev=13:%d" % minor, "L: device=../../input%d" % number]
    parent = ["P: %s" % syspath, "E: ID_INPUT=1", "E: ID_INPUT_TOUCHPAD=1"]
    parent += ["E: %s=%s" % kv for kv in properties]
    parent += ['E: NAME="%s"' % desc["name"], 'E: PHYS="%s"' % phys, "E: SUBSYSTEM=input",
               "A: name=%s" % desc["name"], "A: phys=%s" % phys, "A: uniq="]
    open(path, "w").write("\n".join(event) + "\n\n" + "\n".join(parent) + "\n")


def evemu_time(seconds):
    # umockdev 0.17 reads the part after the dot as an integer count of microseconds.
    whole = int(seconds)
    micro = int(round((seconds - whole) * 1e6))
    return "%d.%d" % (whole, micro)


def write_events(path, comment, frames):
    """frames: list of (time, [(type, code, value), ...]); each frame ends with SYN_REPORT."""
    lines = ["# " + comment,
             "# times: seconds '.' microseconds as an integer without zero padding",
             "# lead-in: one empty frame, then the gesture from 0.5 s on"]
    for time, events in [(0.0, [])] + frames:
        for ev_type, code, value in events + [(EV_SYN, SYN_REPORT, 0)]:
            lines.append("E: %s %04x %04x %d" % (evemu_time(time), ev_type, code, value))
    open(path, "w").write("\n".join(lines) + "\n")


# The hand-made true-multitouch pad: an internal I2C touchpad of 103 x 64.5 mm, 31 units/mm,
# five slots, touch major and minor in surface units (no resolution of their own), pressure.
ELAN = {
    "name": "ELAN0670:00 04F3:3150 Touchpad",
    "id": [0x18, 0x04F3, 0x3150, 0x0100],
    "props": bitfield([INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD], 8),
    "bits": {
        0: bitfield([EV_SYN, EV_KEY, EV_ABS], 8),
        1: bitfield([BTN_LEFT, BTN_TOOL_FINGER, BTN_TOOL_QUINTTAP, BTN_TOUCH, BTN_TOOL_DOUBLETAP,
                     BTN_TOOL_TRIPLETAP, BTN_TOOL_QUADTAP], 96),
        3: bitfield([ABS_X, ABS_Y, ABS_PRESSURE, ABS_MT_SLOT, ABS_MT_TOUCH_MAJOR,
                     ABS_MT_TOUCH_MINOR, ABS_MT_POSITION_X, ABS_MT_POSITION_Y, ABS_MT_TOOL_TYPE,
                     ABS_MT_TRACKING_ID, ABS_MT_PRESSURE], 8),
    },
    "abs": {
        ABS_X: [0, 3200, 0, 0, 31], ABS_Y: [0, 2000, 0, 0, 31], ABS_PRESSURE: [0, 255, 0, 0, 0],
        ABS_MT_SLOT: [0, 4, 0, 0, 0], ABS_MT_TOUCH_MAJOR: [0, 2048, 0, 0, 0],
        ABS_MT_TOUCH_MINOR: [0, 2048, 0, 0, 0], ABS_MT_POSITION_X: [0, 3200, 0, 0, 31],
        ABS_MT_POSITION_Y: [0, 2000, 0, 0, 31], ABS_MT_TOOL_TYPE: [0, 2, 0, 0, 0],
        ABS_MT_TRACKING_ID: [0, 65535, 0, 0, 0], ABS_MT_PRESSURE: [0, 255, 0, 0, 0],
    },
}


def touch(slot, x=None, y=None, tracking=None, major=None, minor=None, pressure=None):
    events = [(EV_ABS, ABS_MT_SLOT, slot)]
    if tracking is not None:
        events.append((EV_ABS, ABS_MT_TRACKING_ID, tracking))
    for code, value in ((ABS_MT_POSITION_X, x), (ABS_MT_POSITION_Y, y),
                        (ABS_MT_TOUCH_MAJOR, major), (ABS_MT_TOUCH_MINOR, minor),
                        (ABS_MT_PRESSURE, pressure)):
        if value is not None:
            events.append((EV_ABS, code, value))
    return events


def keys(fingers):
    tools = {0: None, 1: BTN_TOOL_FINGER, 2: BTN_TOOL_DOUBLETAP}
    out = [(EV_KEY, BTN_TOUCH, 1 if fingers else 0)]
    for count, code in tools.items():
        if code is not None:
            out.append((EV_KEY, code, 1 if count == fingers else 0))
    return out


def lift(slot):
    return [(EV_ABS, ABS_MT_SLOT, slot), (EV_ABS, ABS_MT_TRACKING_ID, -1)]


def elan_gestures():
    g = {}
    g["single-tap"] = [
        (0.5, touch(0, 2400, 500, 100, 256, 192, 40) + keys(1)),
        (0.51, touch(0, x=2404, pressure=51)),
        (0.52, touch(0, y=496)),
        (0.58, lift(0) + keys(0)),
    ]
    g["2-finger-tap"] = [
        (0.5, touch(0, 1000, 1000, 200, 256, 192, 40) + keys(1)),
        (0.52, touch(1, 1600, 1000, 201, 288, 224, 45) + keys(2)),
        (0.55, touch(0, x=1002) + touch(1, y=1004)),
        (0.6, lift(0) + lift(1) + keys(0)),
    ]
    g["slow-press"] = [(0.5, touch(0, 800, 1600, 300, 256, 192, 60) + keys(1))]
    g["slow-press"] += [(0.5 + 0.1 * i, touch(0, pressure=60 + i)) for i in range(1, 9)]
    g["slow-press"] += [(1.4, lift(0) + keys(0))]
    g["drag"] = [(0.5, touch(0, 800, 1000, 400, 256, 192, 50) + keys(1))]
    g["drag"] += [(0.5 + 0.02 * i, touch(0, x=800 + 200 * i)) for i in range(1, 9)]
    g["drag"] += [(0.7, lift(0) + keys(0))]
    g["palm"] = [
        (0.5, touch(0, 1600, 1600, 500, 900, 700, 200) + keys(1)),
        (0.55, touch(0, major=960, pressure=220)),
        (0.6, touch(0, major=930)),
        (0.65, lift(0) + keys(0)),
    ]
    return g


# One laptop touchpad of each kind people own, written from what each kernel driver declares
# (axes, ranges, resolutions, tool types); the names stand for the kind, not one product.
# "tip" and "palm" are the readings of a fingertip tap and a resting palm on that kind of pad.
TOOLS = [BTN_TOOL_FINGER, BTN_TOOL_QUINTTAP, BTN_TOUCH, BTN_TOOL_DOUBLETAP, BTN_TOOL_TRIPLETAP,
         BTN_TOOL_QUADTAP]


def make_pad(name, ident, props, buttons, axes):
    codes = [ABS_MT_SLOT, ABS_MT_TRACKING_ID] + list(axes)
    abs_info = {code: list(info) + [0] * (5 - len(info)) for code, info in axes.items()}
    abs_info.setdefault(ABS_MT_SLOT, [0, 1, 0, 0, 0])
    abs_info[ABS_MT_TRACKING_ID] = [0, 65535, 0, 0, 0]
    return {
        "name": name, "id": ident, "props": bitfield(props, 8),
        "bits": {0: bitfield([EV_SYN, EV_KEY, EV_ABS], 8), 1: bitfield(buttons + TOOLS, 96),
                 3: bitfield(sorted(set(codes)), 8)},
        "abs": abs_info,
    }


def positions(x, y, pressure=None):
    """ABS_X/Y (and ABS_PRESSURE) mirroring the MT axes, as input_mt_init_slots copies them."""
    out = {ABS_X: x, ABS_Y: y, ABS_MT_POSITION_X: x, ABS_MT_POSITION_Y: y}
    if pressure:
        out[ABS_PRESSURE] = pressure
    return out


def merge(a, b):
    return {**a, **b}


PS2 = "/devices/platform/i8042/serio1/input/input%d"
PS2_PROPS = [("ID_PATH", "platform-i8042-serio-1")]
I2C = "/devices/pci0000:00/0000:00:15.0/i2c_designware.0/i2c-0/i2c-%s/%s/input/input%%d"
I2C_PROPS = [("ID_BUS", "i2c"), ("ID_INPUT_TOUCHPAD_INTEGRATION", "internal")]

PAD_CLASSES = [
    # psmouse's Synaptics driver: no touch major, only the pad-wide 0-15 finger width (W),
    # per-slot pressure, two slots. A T440-style clickpad with the top software-button row.
    {"file": "synaptics-ps2-topbuttons", "event": 10, "sys": PS2, "udev": PS2_PROPS,
     "phys": "isa0060/serio1/input0",
     "pad": make_pad("SynPS/2 Synaptics TouchPad", [0x11, 0x02, 0x07, 0x1B1],
                     [INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD, INPUT_PROP_TOPBUTTONPAD],
                     [BTN_LEFT],
                     merge(positions([1024, 5112, 0, 0, 42], [2024, 4832, 0, 0, 42],
                                    [0, 255]),
                          {ABS_TOOL_WIDTH: [0, 15], ABS_MT_PRESSURE: [0, 255]})),
     "tip": {ABS_TOOL_WIDTH: 4, ABS_MT_PRESSURE: 48, ABS_PRESSURE: 48},
     "palm": {ABS_TOOL_WIDTH: 14, ABS_MT_PRESSURE: 190, ABS_PRESSURE: 190}},
    # The same driver on an older pad with physical buttons and no top row.
    {"file": "synaptics-ps2-buttons", "event": 11, "sys": PS2, "udev": PS2_PROPS,
     "phys": "isa0060/serio1/input0",
     "pad": make_pad("SynPS/2 Synaptics TouchPad", [0x11, 0x02, 0x07, 0x1B1], [INPUT_PROP_POINTER],
                     [BTN_LEFT, BTN_RIGHT, BTN_MIDDLE],
                     merge(positions([1266, 5676, 0, 0, 45], [1100, 4754, 0, 0, 68],
                                    [0, 255]),
                          {ABS_TOOL_WIDTH: [0, 15], ABS_MT_PRESSURE: [0, 255]})),
     "tip": {ABS_TOOL_WIDTH: 5, ABS_MT_PRESSURE: 55, ABS_PRESSURE: 55},
     "palm": {ABS_TOOL_WIDTH: 15, ABS_MT_PRESSURE: 230, ABS_PRESSURE: 230}},
    # psmouse's Elantech driver (v3 hardware): no resolution, pad-wide pressure and 0-15 width.
    {"file": "elantech-ps2", "event": 12, "sys": PS2, "udev": PS2_PROPS,
     "phys": "isa0060/serio1/input0",
     "pad": make_pad("ETPS/2 Elantech Touchpad", [0x11, 0x02, 0x0E, 0x0000], [INPUT_PROP_POINTER],
                     [BTN_LEFT, BTN_RIGHT],
                     merge(positions([0, 2940], [0, 1400], [0, 255]), {ABS_TOOL_WIDTH: [0, 15]})),
     "tip": {ABS_TOOL_WIDTH: 4, ABS_PRESSURE: 40},
     "palm": {ABS_TOOL_WIDTH: 14, ABS_PRESSURE: 200}},
    # rmi4 over SMBus: touch major/minor 0-15 with no resolution (the firmware's width in sensor
    # pitches) while positions have 20 units/mm; tool type up to MT_TOOL_MAX, palms flagged.
    {"file": "rmi4-smbus", "event": 13, "sys": "/devices/rmi4-00/input/input%d",
     "udev": [("ID_INPUT_TOUCHPAD_INTEGRATION", "internal")], "phys": "rmi4-00/input0",
     "pad": make_pad("Synaptics TM3276-022", [0x1D, 0x06CB, 0x0000, 0x0000],
                     [INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD], [BTN_LEFT],
                     merge(positions([0, 2020, 0, 0, 20], [0, 1130, 0, 0, 20], [0, 255]),
                          {ABS_MT_SLOT: [0, 4], ABS_MT_TOUCH_MAJOR: [0, 15],
                             ABS_MT_TOUCH_MINOR: [0, 15], ABS_MT_ORIENTATION: [0, 1],
                             ABS_MT_TOOL_TYPE: [0, 15], ABS_MT_PRESSURE: [0, 255]})),
     "tip": {ABS_MT_TOUCH_MAJOR: 2, ABS_MT_TOUCH_MINOR: 2, ABS_MT_PRESSURE: 45,
             ABS_PRESSURE: 45},
     "palm": {ABS_MT_TOUCH_MAJOR: 8, ABS_MT_TOUCH_MINOR: 6, ABS_MT_PRESSURE: 160,
              ABS_PRESSURE: 160},
     "flagged": True},
    # bcm5974 (Apple USB): touch and tool ellipses 0-2048, no resolution on any axis, 16 slots.
    {"file": "apple-usb", "event": 14,
     "sys": "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.2/input/input%d",
     "udev": [("ID_BUS", "usb"), ("ID_INPUT_TOUCHPAD_INTEGRATION", "internal")],
     "phys": "usb-0000:00:14.0-1/input2",
     "pad": make_pad("bcm5974", [0x03, 0x05AC, 0x0262, 0x0110],
                     [INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD], [BTN_LEFT],
                     merge(positions([-4620, 5140], [-150, 6600], [0, 256]),
                          {ABS_TOOL_WIDTH: [0, 16], ABS_MT_SLOT: [0, 15],
                             ABS_MT_TOUCH_MAJOR: [0, 2048], ABS_MT_TOUCH_MINOR: [0, 2048],
                             ABS_MT_WIDTH_MAJOR: [0, 2048], ABS_MT_WIDTH_MINOR: [0, 2048],
                             ABS_MT_ORIENTATION: [-16384, 16384]})),
     "tip": {ABS_MT_TOUCH_MAJOR: 240, ABS_MT_TOUCH_MINOR: 200, ABS_MT_WIDTH_MAJOR: 300,
             ABS_MT_WIDTH_MINOR: 260, ABS_PRESSURE: 30},
     "palm": {ABS_MT_TOUCH_MAJOR: 1024, ABS_MT_TOUCH_MINOR: 760, ABS_MT_WIDTH_MAJOR: 1100,
              ABS_MT_WIDTH_MINOR: 820, ABS_PRESSURE: 200}},
    # hid-multitouch with Width/Height in physical units: touch major has its own resolution.
    {"file": "i2c-hid", "event": 15, "sys": I2C % ("SYNA2393:00", "0018:06CB:7A13.0001"),
     "udev": I2C_PROPS, "phys": "i2c-SYNA2393:00",
     "pad": make_pad("SYNA2393:00 06CB:7A13 Touchpad", [0x18, 0x06CB, 0x7A13, 0x0100],
                     [INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD], [BTN_LEFT],
                     merge(positions([0, 3209, 0, 0, 31], [0, 2061, 0, 0, 31]),
                          {ABS_MT_SLOT: [0, 4], ABS_MT_TOUCH_MAJOR: [0, 3209, 0, 0, 31],
                             ABS_MT_TOUCH_MINOR: [0, 2061, 0, 0, 31],
                             ABS_MT_ORIENTATION: [0, 1]})),
     "tip": {ABS_MT_TOUCH_MAJOR: 250, ABS_MT_TOUCH_MINOR: 210},
     "palm": {ABS_MT_TOUCH_MAJOR: 900, ABS_MT_TOUCH_MINOR: 700}},
    # hid-multitouch force pad: Width/Height without units (position units), tip pressure is
    # force (INPUT_PROP_PRESSUREPAD), Confidence turned into MT_TOOL_PALM. The palm rests on the
    # pad's edge, so little of it is on the surface; only the firmware's flag tells.
    {"file": "i2c-hid-forcepad", "event": 16, "sys": I2C % ("SNSL0028:00", "0018:2C2F:0028.0001"),
     "udev": I2C_PROPS, "phys": "i2c-SNSL0028:00",
     "pad": make_pad("SNSL0028:00 2C2F:0028 Touchpad", [0x18, 0x2C2F, 0x0028, 0x0100],
                     [INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD, INPUT_PROP_PRESSUREPAD],
                     [BTN_LEFT],
                     merge(positions([0, 3600, 0, 0, 30], [0, 2400, 0, 0, 30], [0, 1000]),
                          {ABS_MT_SLOT: [0, 4], ABS_MT_TOUCH_MAJOR: [0, 3600],
                             ABS_MT_TOUCH_MINOR: [0, 2400], ABS_MT_ORIENTATION: [0, 1],
                             ABS_MT_TOOL_TYPE: [0, 2], ABS_MT_PRESSURE: [0, 1000]})),
     "tip": {ABS_MT_TOUCH_MAJOR: 240, ABS_MT_TOUCH_MINOR: 200, ABS_MT_PRESSURE: 150,
             ABS_PRESSURE: 150},
     "palm": {ABS_MT_TOUCH_MAJOR: 360, ABS_MT_TOUCH_MINOR: 200, ABS_MT_PRESSURE: 300,
              ABS_PRESSURE: 300},
     "flagged": True},
]

# The real ALPS pad (semi-multitouch, pad-wide pressure only) gets a hand-made palm too.
ALPS_PALM = {ABS_PRESSURE: 120}


def slot_values(pad, values):
    """The per-slot (MT) and pad-wide axes among `values` that the pad has."""
    mt = [(EV_ABS, c, v) for c, v in sorted(values.items())
          if c in pad["abs"] and c >= ABS_MT_SLOT]
    wide = [(EV_ABS, c, v) for c, v in sorted(values.items())
            if c in pad["abs"] and c < ABS_MT_SLOT]
    return mt, wide


def contact(pad, values, kind, flagged=False):
    """A fingertip tap (0.12 s) or a palm (0.35 s, growing, hardly moving) near the centre."""
    (x0, x1), (y0, y1) = pad["abs"][ABS_MT_POSITION_X][:2], pad["abs"][ABS_MT_POSITION_Y][:2]
    x, y = x0 + (x1 - x0) * 6 // 10, y0 + (y1 - y0) * 4 // 10
    step = max(1, (x1 - x0) // 1000)

    def frame(dx, scale, extra=()):
        now = {c: max(1, v * scale // 100) for c, v in values.items()}
        mt, wide = slot_values(pad, now)
        events = [(EV_ABS, ABS_MT_SLOT, 0)] + list(extra)
        events += [(EV_ABS, ABS_MT_POSITION_X, x + dx * step), (EV_ABS, ABS_MT_POSITION_Y, y)]
        events += [e for e in mt if e[1] != ABS_MT_SLOT]
        events += [(EV_ABS, ABS_X, x + dx * step), (EV_ABS, ABS_Y, y)] + wide
        return events

    down = [(EV_ABS, ABS_MT_TRACKING_ID, 600)]
    keys_down = [(EV_KEY, BTN_TOUCH, 1), (EV_KEY, BTN_TOOL_FINGER, 1)]
    keys_up = [(EV_KEY, BTN_TOUCH, 0), (EV_KEY, BTN_TOOL_FINGER, 0)]
    if kind == "tip":
        frames = [(0.5, frame(0, 90, down) + keys_down), (0.53, frame(1, 100)),
                  (0.56, frame(2, 100)), (0.59, frame(2, 95))]
        end = 0.62
    else:
        frames = [(0.5, frame(0, 60, down) + keys_down)]
        palm_flag = [(EV_ABS, ABS_MT_TOOL_TYPE, MT_TOOL_PALM)] if flagged else []
        for i in range(1, 7):
            flag = palm_flag if i == 2 else []
            frames.append((0.5 + 0.05 * i, frame(i % 2, 80 if i == 1 else 100, flag)))
        end = 0.85
    frames.append((end, [(EV_ABS, ABS_MT_SLOT, 0), (EV_ABS, ABS_MT_TRACKING_ID, -1)] + keys_up))
    return frames


def write_device(path_stem, pad, event, sys, udev, phys):
    write_umockdev(path_stem + ".umockdev", sys % event, event, pad, phys, udev)
    write_ioctl(path_stem + ".ioctl", "/dev/input/event%d" % event, pad, phys)


def main():
    alps = parse_evemu(os.path.join(DATA, "alps-glidepoint.evemu-desc"))
    alps_sys = "/devices/platform/i8042/serio1/input/input5"
    write_umockdev(os.path.join(DATA, "alps-glidepoint.umockdev"), alps_sys, 5, alps,
                   "isa0060/serio1/input0", [("ID_PATH", "platform-i8042-serio-1")])
    write_ioctl(os.path.join(DATA, "alps-glidepoint.ioctl"), "/dev/input/event5", alps,
                "isa0060/serio1/input0")

    elan_sys = ("/devices/pci0000:00/0000:00:15.1/i2c_designware.1/i2c-1/"
                "i2c-ELAN0670:00/0018:04F3:3150.0001/input/input7")
    write_umockdev(os.path.join(DATA, "elan-i2c.umockdev"), elan_sys, 7, ELAN, "i2c-ELAN0670:00",
                   [("ID_BUS", "i2c"), ("ID_INPUT_TOUCHPAD_INTEGRATION", "internal")])
    write_ioctl(os.path.join(DATA, "elan-i2c.ioctl"), "/dev/input/event7", ELAN,
                "i2c-ELAN0670:00")
    for name, frames in elan_gestures().items():
        write_events(os.path.join(DATA, "elan-i2c.%s.events" % name),
                     "hand-made %s on the ELAN I2C touchpad" % name, frames)

    # An external USB touchpad, listed before the internal one, which must not be chosen.
    usb = dict(ELAN, name="Logitech USB Touchpad", id=[0x03, 0x046D, 0x4011, 0x0111])
    usb_sys = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:046D:4011.0002/input/input3"
    write_umockdev(os.path.join(DATA, "usb-touchpad.umockdev"), usb_sys, 3, usb,
                   "usb-0000:00:14.0-2/input0", [("ID_BUS", "usb")])
    write_ioctl(os.path.join(DATA, "usb-touchpad.ioctl"), "/dev/input/event3", usb,
                "usb-0000:00:14.0-2/input0")

    # A pad without multitouch slots (single-touch only), which the library cannot use.
    single = dict(ELAN, name="ELAN0501:00 04F3:3060 Touchpad",
                  abs={c: v for c, v in ELAN["abs"].items() if c < ABS_MT_SLOT})
    single["bits"] = merge(ELAN["bits"], {3: bitfield(list(single["abs"]), 8)})
    write_device(os.path.join(DATA, "single-touch-pad"), single, 6,
                 I2C % ("ELAN0501:00", "0018:04F3:3060.0001"), I2C_PROPS, "i2c-ELAN0501:00")

    for c in PAD_CLASSES:
        stem = os.path.join(DATA, c["file"])
        write_device(stem, c["pad"], c["event"], c["sys"], c["udev"], c["phys"])
        write_events(stem + ".tip.events", "hand-made fingertip tap on " + c["pad"]["name"],
                     contact(c["pad"], c["tip"], "tip"))
        write_events(stem + ".palm.events", "hand-made resting palm on " + c["pad"]["name"],
                     contact(c["pad"], c["palm"], "palm", c.get("flagged", False)))
    write_events(os.path.join(DATA, "alps-glidepoint.palm.events"),
                 "hand-made resting palm on the ALPS GlidePoint", contact(alps, ALPS_PALM, "palm"))


if __name__ == "__main__":
    main()

/*
 * dial.cpp - the geometry of the dial: angles of the hands, points on the
 * dial, and the time of day as the face reads it.
 *
 * Angle 0 points down, growing angles turn counter-clockwise in maths and
 * clockwise on the screen once the dial values (30 - minute, 6 - hour) are
 * put in.  The full turn is the short constant, and every product is taken
 * left to right, so each pixel lands where it always has.
 */
#include <math.h>
#include <stdlib.h>
#include <win16.h>

#include "clock.h"

#define FULL_TURN 6.283185307

/* Positions are truncated toward zero, never rounded.  A tiny clock (S of 0
   or 1 on a screen of a few pixels) makes the ring factor 0/0; such a value
   and anything beyond 16 bits lands on the centre instead of anywhere. */
static SHORT TruncateToPixel(double value)
{
    if (!(value > -32768.0 && value < 32768.0))
        return 0;
    return (SHORT)value;
}

POINT DialOffset(double angle, double length)
{
    POINT offset;

    offset.x = TruncateToPixel(sin(angle) * SaverState.clockSize * 0.5 * length);
    offset.y = TruncateToPixel(cos(angle) * SaverState.clockSize * 0.5 * length);
    return offset;
}

double MinuteAngle(SHORT dialValue)
{
    return dialValue * (1.0 / 60) * FULL_TURN;
}

double HourAngle(double dialHour, SHORT dialMinute)
{
    /* dialMinute - 30 is -minute, in whole numbers before it meets a double. */
    return ((SHORT)(dialMinute - 30) * (1.0 / 720) + (1.0 / 12) * dialHour) * FULL_TURN;
}

void ParseClockTime(LPCSTR text, CLOCKTIME* time)
{
    char hourText[3];
    char minuteText[3];
    char secondText[3];

    hourText[0] = text[0];
    hourText[1] = text[1];
    hourText[2] = '\0';
    minuteText[0] = text[3];
    minuteText[1] = text[4];
    minuteText[2] = '\0';
    secondText[0] = text[6];
    secondText[1] = text[7];
    secondText[2] = '\0';

    time->hour   = (SHORT)atoi(hourText);
    time->minute = (SHORT)atoi(minuteText);
    time->second = (SHORT)atoi(secondText);
}

void ReadClockTime(CLOCKTIME* time)
{
    char text[9];

    _strtime(text);
    ParseClockTime(text, time);
}

static POINT DialPoint(double angle, double length)
{
    POINT point;
    POINT offset;
    SHORT centre;

    centre = (SHORT)(SaverState.clockSize / 2);
    offset = DialOffset(angle, length);
    point.x = (SHORT)(centre + offset.x);
    point.y = (SHORT)(centre + offset.y);
    return point;
}

void ComputeHandPoints(const CLOCKTIME* time, POINT minuteHand[4], POINT hourHand[4])
{
    SHORT dialHour;
    SHORT dialMinute;
    SHORT centre;

    /* The afternoon hours stay as they are: 15 o'clock is 15, not 3. */
    dialHour   = (SHORT)(6 - time->hour);
    dialMinute = (SHORT)(30 - time->minute);
    centre     = (SHORT)(SaverState.clockSize / 2);

    minuteHand[0].x = centre;
    minuteHand[0].y = centre;
    minuteHand[1] = DialPoint(MinuteAngle((SHORT)(dialMinute - 1)), ClockHands.minuteSideLength);
    minuteHand[2] = DialPoint(MinuteAngle(dialMinute), ClockHands.minuteTipLength);
    minuteHand[3] = DialPoint(MinuteAngle((SHORT)(dialMinute + 1)), ClockHands.minuteSideLength);

    hourHand[0].x = centre;
    hourHand[0].y = centre;
    hourHand[1] = DialPoint(HourAngle(dialHour - 0.3, dialMinute), ClockHands.hourSideLength);
    hourHand[2] = DialPoint(HourAngle(dialHour, dialMinute), ClockHands.hourTipLength);
    hourHand[3] = DialPoint(HourAngle(dialHour + 0.3, dialMinute), ClockHands.hourSideLength);
}

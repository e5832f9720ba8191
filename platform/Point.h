// A position in view coordinates.
#ifndef TAV_PLATFORM_POINT_H
#define TAV_PLATFORM_POINT_H

class BPoint {
public:
    float x;
    float y;

    constexpr BPoint() : x(0.0f), y(0.0f) {}
    constexpr BPoint(float px, float py) : x(px), y(py) {}
};

#endif

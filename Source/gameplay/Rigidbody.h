// The physical flags of a collider: a trigger reports contacts without pushing, and the constraints stop pushes.
#pragma once

class Rigidbody
{
public:
    bool GetIsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value) { isTrigger = value; }
    bool GetIsConstrainedX() const { return isConstrainedX; }
    void SetIsConstrainedX(bool value) { isConstrainedX = value; }
    bool GetIsConstrainedY() const { return isConstrainedY; }
    void SetIsConstrainedY(bool value) { isConstrainedY = value; }
    // Kept and saved for the data's sake; collision does not look at it.
    bool GetIsConstrainedR() const { return isConstrainedR; }
    void SetIsConstrainedR(bool value) { isConstrainedR = value; }

    bool isTrigger = false;
    bool isConstrainedX = false;
    bool isConstrainedY = false;
    bool isConstrainedR = false;
};

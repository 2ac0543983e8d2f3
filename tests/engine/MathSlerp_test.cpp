// Spherical interpolation of vectors towards an equal vector must not move:
// a rounded dot product just below 1 once sent such pairs down the
// opposite-directions path, turning the vector off its target every frame.
#include <gtest/gtest.h>

#include "engine/Math.h"

using namespace engine;

TEST(MathSlerp, EqualVectorsStayPut) {
    const Vec3 cases[] = {{0.9f, 0, 0.8f}, {0.6f, 0, 0.8f}, {1.2f, 0.3f, 0.4f}, {0.3f, 0, 0}, {-2.5f, 1.1f, 7.3f}};
    for (Vec3 v : cases) {
        for (float t : {0.0f, 0.25f, 1.0f}) {
            Vec3 r = slerp(v, v, t);
            EXPECT_NEAR(r.x, v.x, 1e-6f) << v.x << "," << v.y << "," << v.z << " t=" << t;
            EXPECT_NEAR(r.y, v.y, 1e-6f);
            EXPECT_NEAR(r.z, v.z, 1e-6f);
        }
    }
}

TEST(MathSlerp, OppositeVectorsStillTurnHalfway) {
    Vec3 r = slerp(Vec3{1, 0, 0}, Vec3{-1, 0, 0}, 0.5f);
    EXPECT_NEAR(r.length(), 1, 1e-5f);
    EXPECT_NEAR(r.x, 0, 1e-5f);
}

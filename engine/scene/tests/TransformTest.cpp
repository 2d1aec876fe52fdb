/*
 * Checks the transform hierarchy: world and local poses, parenting, sibling and root order, path
 * lookup and the messages sent when a parent changes. Poses are compared with small tolerances
 * through two helpers, while order and structure are compared exactly, in the longer tests against
 * a plain list that goes through the same edits. Objects are made as roots or under a parent and
 * read back through Transform, so most results depend on world values being worked out anew after
 * a change higher up. Tests of callbacks clear the shared trace just before the action they
 * examine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/tests/Probe.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Space;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = kTol) {
    // Each component is compared on its own, so the tolerance is per axis and not a distance. A
    // NaN makes the comparison false and is reported as a failure.
    if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

::testing::AssertionResult Same(Quaternion a, Quaternion b) {
    // q and -q are the same rotation.
    if (std::abs(Quaternion::Dot(a, b)) > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
    // The limit is looser than it looks. For unit quaternions the dot is the cosine of half the
    // angle between them, so 0.99999 accepts rotations up to about half a degree apart.
    return ::testing::AssertionFailure() << "rotations differ: dot " << Quaternion::Dot(a, b);
}

class TransformTest : public ::testing::Test {
protected:
    testkit::GameHarness h;
    // A parent that is moved, turned and scaled unevenly, with a turned child.
    Transform* MakeParent() {
        // Made as a root, so its local values are also its world values. Uneven scale with
        // rotation is the hard case: the order of scaling, turning and moving then affects every
        // result.
        Transform* p = GameObject::Create("parent")->transform();
        p->set_localPosition(Vector3(1, 2, 3));
        p->set_localRotation(Quaternion::Euler(30, 45, 60));
        p->set_localScale(Vector3(2, 3, 4));
        return p;
    }
};

TEST_F(TransformTest, WorldAndLocalRoundTripUnderRotatedScaledParent) {
    Transform* parent = MakeParent();
    Transform* child = GameObject::Create("child", parent)->transform();
    child->set_localPosition(Vector3(1, -2, 0.5f));
    child->set_localRotation(Quaternion::Euler(10, 20, 30));

    // The child's world position is the parent's transform of its local one.
    Vector3 expected = parent->position() + parent->rotation() * Vector3::Scale(parent->localScale(), Vector3(1, -2, 0.5f));
    EXPECT_TRUE(Near(child->position(), expected));
    EXPECT_TRUE(Same(child->rotation(), parent->rotation() * Quaternion::Euler(10, 20, 30)));

    // Setting world values gives back the same world values, and the local ones they imply.
    child->set_position(Vector3(-4, 5, 6));
    EXPECT_TRUE(Near(child->position(), Vector3(-4, 5, 6)));
    // Checks that setting the world position rewrote the local one: taken through the parent
    // again, the stored local position must land on the same world point.
    EXPECT_TRUE(Near(parent->TransformPoint(child->localPosition()), Vector3(-4, 5, 6)));
    Quaternion world = Quaternion::Euler(70, 10, 200);
    child->set_rotation(world);
    EXPECT_TRUE(Same(child->rotation(), world));

    // The three pairs treat the parts of the transform differently: points use position, rotation
    // and scale, directions rotation only, and vectors rotation and scale.
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-7, 0.25f, 9)}) {
        EXPECT_TRUE(Near(child->InverseTransformPoint(child->TransformPoint(p)), p));
        EXPECT_TRUE(Near(child->InverseTransformDirection(child->TransformDirection(p)), p));
        EXPECT_TRUE(Near(child->InverseTransformVector(child->TransformVector(p)), p, 1e-3f));
    }
    // Directions ignore scale, vectors do not.
    EXPECT_NEAR(child->TransformDirection(Vector3(0, 0, 1)).magnitude(), 1.0f, kTol);
    // The unit x vector becomes 2 long because the parent's x scale is 2, and is then turned. The
    // parent's position plays no part.
    EXPECT_TRUE(Near(parent->TransformVector(Vector3(1, 0, 0)), parent->rotation() * Vector3(2, 0, 0)));
    EXPECT_TRUE((child->worldToLocalMatrix() * child->localToWorldMatrix()).isIdentity() ||
                child->worldToLocalMatrix() * child->localToWorldMatrix() == engine::Matrix4x4::identity);
}

TEST_F(TransformTest, LossyScaleMultipliesThroughUniformRotatedParents) {
    Transform* parent = GameObject::Create("parent")->transform();
    parent->set_localScale(Vector3(2, 2, 2));
    parent->set_localRotation(Quaternion::Euler(0, 90, 0));
    Transform* child = GameObject::Create("child", parent)->transform();
    child->set_localScale(Vector3(1, 3, 0.5f));
    // A uniform scale is the same along every axis, so the quarter turn does not mix the axes and
    // the factors simply multiply: 2 * 1, 2 * 3 and 2 * 0.5.
    EXPECT_TRUE(Near(child->lossyScale(), Vector3(2, 6, 1)));
}

// The scale is the diagonal of the world matrix with the world rotation taken out, to the bit.
TEST_F(TransformTest, LossyScaleIsTheDiagonalOfTheUnrotatedWorldMatrix) {
    struct Case {
        Vector3 parentEuler, parentScale, childEuler, childScale;
    };
    // The cases run from the identity to awkward input: an uneven parent scale with a negative
    // child scale, a mirrored parent with a child flattened to 0 on x, and scales of 0.001 and
    // 1000 with angles close to 0 and 360.
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
        {{0, 90, 0}, {2, 2, 2}, {0, 0, 0}, {1, 3, 0.5f}},
        {{33, -71, 12}, {1.5f, 0.25f, 4}, {-5, 140, 80}, {0.3f, 7, -2}},
        {{180, 0, 180}, {-1, 2, 1}, {45, 45, 45}, {0, 1, 1}},
        {{0.001f, 359.9f, 90}, {1e-3f, 1e3f, 1}, {10, 20, 30}, {5, 5, 5}},
    };
    for (const Case& c : cases) {
        Transform* parent = GameObject::Create("parent")->transform();
        parent->set_localEulerAngles(c.parentEuler);
        parent->set_localScale(c.parentScale);
        parent->set_localPosition(Vector3(1, -2, 3));
        Transform* child = GameObject::Create("child", parent)->transform();
        child->set_localEulerAngles(c.childEuler);
        child->set_localScale(c.childScale);
        for (Transform* t : {parent, child}) {
            const engine::Matrix4x4 world = t->localToWorldMatrix();
            // The inverse rotation is multiplied on the left, because the world matrix applies its
            // rotation after the scale.
            const engine::Matrix4x4 unrotated = engine::Matrix4x4::Rotate(Quaternion::Inverse(t->rotation())) * world;
            const Vector3 s = t->lossyScale();
            // These are exact float comparisons. A formula for lossyScale that is equal on paper
            // but rounds differently, such as one using column lengths, would fail here and would
            // also lose the sign of a mirrored axis.
            EXPECT_EQ(s.x, unrotated.m00);
            EXPECT_EQ(s.y, unrotated.m11);
            EXPECT_EQ(s.z, unrotated.m22);
        }
    }
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOnlyWhenAsked) {
    Transform* parent = MakeParent();
    Transform* a = GameObject::Create("a")->transform();
    a->set_position(Vector3(5, 6, 7));
    a->set_rotation(Quaternion::Euler(0, 30, 0));

    a->SetParent(parent, true);
    EXPECT_TRUE(Near(a->position(), Vector3(5, 6, 7)));
    EXPECT_TRUE(Same(a->rotation(), Quaternion::Euler(0, 30, 0)));
    // The parent is moved, turned and scaled, so keeping the world position means that the local
    // one has to change.
    EXPECT_FALSE(Near(a->localPosition(), Vector3(5, 6, 7)));

    Transform* b = GameObject::Create("b")->transform();
    b->set_localPosition(Vector3(5, 6, 7));
    // With false the local values are kept as they are, and the object jumps in the world to
    // wherever the new parent puts them.
    b->SetParent(parent, false);
    EXPECT_TRUE(Near(b->localPosition(), Vector3(5, 6, 7)));
    EXPECT_TRUE(Near(b->position(), parent->TransformPoint(Vector3(5, 6, 7))));

    // Back to the root keeping the world pose.
    Vector3 world = b->position();
    b->SetParent(nullptr, true);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_TRUE(Near(b->position(), world));
    // A root has nothing above it, so its local position must now equal the world position it
    // kept.
    EXPECT_TRUE(Near(b->localPosition(), world));
}

TEST_F(TransformTest, EulerAnglesAreReportedIn0To360) {
    Transform* t = GameObject::Create("t")->transform();
    t->set_localEulerAngles(Vector3(-30, -45, -10));
    Vector3 e = t->localEulerAngles();
    // Each negative angle comes back a full turn higher: -30 as 330, -45 as 315 and -10 as 350.
    EXPECT_TRUE(Near(e, Vector3(330, 315, 350), 1e-2f));
    Transform* child = GameObject::Create("c", t)->transform();
    child->set_localEulerAngles(Vector3(0, -30, 0));
    Vector3 w = child->eulerAngles();
    // The combined world angles are not predicted here. They must lie in the range, with 360
    // itself excluded, and together describe the child's actual rotation.
    for (float v : {w.x, w.y, w.z}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 360.0f);
    }
    EXPECT_TRUE(Same(Quaternion::Euler(w), child->rotation()));
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTargetKeepingUpright) {
    Transform* t = GameObject::Create("eye")->transform();
    t->set_position(Vector3(1, 0, 1));
    Transform* target = GameObject::Create("target")->transform();
    target->set_position(Vector3(4, 0, 5));
    t->LookAt(target);
    // The offset to the target is (3, 0, 4), of length 5, which gives a forward of (0.6, 0, 0.8).
    // Right is at a quarter turn to it in the ground plane.
    EXPECT_TRUE(Near(t->forward(), Vector3(0.6f, 0, 0.8f)));
    EXPECT_TRUE(Near(t->up(), Vector3(0, 1, 0)));
    EXPECT_TRUE(Near(t->right(), Vector3(0.8f, 0, -0.6f)));
    // Looking at its own position changes nothing.
    Quaternion before = t->rotation();
    // The direction to its own position has zero length and defines no rotation, so the old one
    // has to stay.
    t->LookAt(t->position());
    EXPECT_TRUE(Same(t->rotation(), before));
}

TEST_F(TransformTest, RotateTranslateAndRotateAroundInSelfAndWorldSpace) {
    Transform* parent = GameObject::Create("p")->transform();
    parent->set_rotation(Quaternion::Euler(0, 90, 0));
    Transform* t = GameObject::Create("t", parent)->transform();

    t->Translate(Vector3(0, 0, 1));  // along its own forward, which is world +X
    EXPECT_TRUE(Near(t->position(), Vector3(1, 0, 0)));
    // The world axis ignores the parent's turn: the step goes along world +Z, from (1, 0, 0) to
    // (1, 0, 1).
    t->Translate(Vector3(0, 0, 1), Space::World);
    EXPECT_TRUE(Near(t->position(), Vector3(1, 0, 1)));

    // The parent's 90 degrees and these 90 make 180 around Y, so forward points to -Z. The world
    // turn about X that follows lifts it to +Y.
    t->Rotate(Vector3(0, 90, 0), Space::Self);
    EXPECT_TRUE(Near(t->forward(), Vector3(0, 0, -1)));
    t->Rotate(Vector3(1, 0, 0), 90.0f, Space::World);
    EXPECT_TRUE(Near(t->forward(), Vector3(0, 1, 0)));

    Transform* orbit = GameObject::Create("orbit")->transform();
    orbit->set_position(Vector3(2, 0, 0));
    // The offset from the pivot is (1, 0, 0). Turned 90 degrees around Y it becomes (0, 0, -1),
    // which puts the object at (1, 0, -1). The object's own rotation turns by the same amount.
    orbit->RotateAround(Vector3(1, 0, 0), Vector3(0, 1, 0), 90.0f);
    EXPECT_TRUE(Near(orbit->position(), Vector3(1, 0, -1)));
    EXPECT_TRUE(Near(orbit->forward(), Vector3(1, 0, 0)));
}

TEST_F(TransformTest, WorldCacheFollowsChangesAnywhereAbove) {
    Transform* grand = GameObject::Create("grand")->transform();
    Transform* parent = GameObject::Create("parent", grand)->transform();
    Transform* child = GameObject::Create("child", parent)->transform();
    child->set_localPosition(Vector3(0, 0, 1));
    // Reading the position here fills the cached world values, so the changes below have something
    // out of date to replace.
    EXPECT_TRUE(Near(child->position(), Vector3(0, 0, 1)));

    parent->set_localPosition(Vector3(0, 1, 0));
    EXPECT_TRUE(Near(parent->position(), Vector3(0, 1, 0)));  // cleans parent, not the child
    // At this point the parent is up to date and the child is not. Marking must get past both: if
    // it stopped at the wrong one, a later read would return an old position.
    grand->set_localPosition(Vector3(10, 0, 0));
    EXPECT_TRUE(Near(child->position(), Vector3(10, 1, 1)));
    grand->set_localRotation(Quaternion::Euler(0, 90, 0));
    // Seen from grand the child sits at (0, 1, 1). The quarter turn makes that (1, 1, 0), and
    // adding (10, 0, 0) gives (11, 1, 0). The scale of 2 then doubles the turned offset to (2, 2,
    // 0), which gives (12, 2, 0).
    EXPECT_TRUE(Near(child->position(), Vector3(11, 1, 0)));
    grand->set_localScale(Vector3(2, 2, 2));
    EXPECT_TRUE(Near(child->position(), Vector3(12, 2, 0)));
    EXPECT_TRUE(child->hasChanged());
    // The flag stays set until someone clears it. After that a move two levels up is enough to set
    // it again.
    child->set_hasChanged(false);
    grand->set_localPosition(Vector3(0, 0, 0));
    EXPECT_TRUE(child->hasChanged());
}

TEST_F(TransformTest, SiblingOrderOfChildrenAndRoots) {
    Transform* p = GameObject::Create("p")->transform();
    Transform* a = GameObject::Create("a", p)->transform();
    Transform* b = GameObject::Create("b", p)->transform();
    Transform* c = GameObject::Create("c", p)->transform();
    auto names = [p] {
        std::string s;
        for (int i = 0; i < p->childCount(); ++i) s += p->GetChild(i)->name();
        return s;
    };
    EXPECT_EQ(names(), "abc");
    c->SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    EXPECT_EQ(c->GetSiblingIndex(), 0);
    EXPECT_EQ(b->GetSiblingIndex(), 2);
    a->SetAsLastSibling();
    EXPECT_EQ(names(), "cba");
    // Indexes out of range are clamped when setting: 99 means the last place and -3 the first.
    b->SetSiblingIndex(99);
    EXPECT_EQ(names(), "cab");
    a->SetSiblingIndex(-3);
    EXPECT_EQ(names(), "acb");
    // Reading does not clamp: a bad index gives null and an error.
    EXPECT_EQ(p->GetChild(5), nullptr);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "out of bounds"));

    // Roots keep their order in the scene too.
    GameObject* r2 = GameObject::Create("r2");
    GameObject* r3 = GameObject::Create("r3");
    // Before this the roots are p, r2, r3. Moving r3 to 0 shifts the other two along and keeps
    // their order.
    r3->transform()->SetSiblingIndex(0);
    std::vector<GameObject*> roots = p->gameObject()->scene().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0], r3);
    EXPECT_EQ(roots[1], p->gameObject());
    EXPECT_EQ(roots[2], r2);
    EXPECT_EQ(r2->transform()->GetSiblingIndex(), 2);
}

// Children taken out anywhere, moved between parents, re-ordered and put back, against a plain
// list doing the same: order, indexes and counts agree after every step, for a parent with a
// few children and one with many (where the gaps left behind are closed in bulk).
TEST_F(TransformTest, ChildOrderHoldsThroughRemovalsAndReparents) {
    for (int count : {5, 300}) {
        Transform* a = GameObject::Create("a")->transform();
        Transform* b = GameObject::Create("b")->transform();
        std::vector<Transform*> kids;
        for (int i = 0; i < count; ++i) kids.push_back(GameObject::Create("k" + std::to_string(i), a)->transform());
        std::vector<Transform*> inA = kids, inB;
        // A failed ASSERT returns only from the lambda, so the test carries on and later steps may
        // report more failures that follow from the first.
        auto agree = [&](Transform* parent, const std::vector<Transform*>& expected) {
            ASSERT_EQ(parent->childCount(), static_cast<int>(expected.size()));
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(parent->GetChild(static_cast<int>(i)), expected[i]) << "child " << i << " of " << count;
                ASSERT_EQ(expected[i]->GetSiblingIndex(), static_cast<int>(i));
            }
        };
        // The pointer t is taken by value, because callers pass an element of the very list that
        // the erase then shifts. SetParent appends, so the plain list appends too.
        auto move = [&](Transform* t, Transform* to, std::vector<Transform*>& from, std::vector<Transform*>& into) {
            from.erase(std::find(from.begin(), from.end(), t));
            into.push_back(t);
            t->SetParent(to, false);
        };
        // The seed is fixed, so each run makes the same sequence of moves and a failure can be
        // repeated.
        uint32_t x = 12345;
        auto next = [&](size_t n) {
            // The unsigned product wraps at 32 bits, which this kind of generator relies on. Its
            // lowest bits repeat quickly, so 8 of them are shifted away before the remainder is
            // taken.
            x = x * 1664525u + 1013904223u;
            return static_cast<size_t>(x >> 8) % n;
        };
        for (int step = 0; step < count * 4; ++step) {
            // Each round of four takes two children out of a and brings one back, so a shrinks by
            // one per round: starting with 5 it holds 4, 3, 2, 1 and 1. In the last round the
            // second take finds a empty, and the return leaves the one child that is destroyed
            // after the loop.
            switch (step % 4) {
                case 0:  // out of the middle of a into b
                case 1:
                    if (!inA.empty()) move(inA[next(inA.size())], b, inA, inB);
                    break;
                case 2:  // back from b to the end of a
                    if (!inB.empty()) move(inB[next(inB.size())], a, inB, inA);
                    break;
                case 3:  // a re-ordering within a
                    if (!inA.empty()) {
                        Transform* t = inA[next(inA.size())];
                        // Drawn before the erase, so it runs from 0 to the old size - 1. After the
                        // erase the largest value is the end of the list, still a valid place to
                        // insert, and it matches the final index given to SetSiblingIndex.
                        size_t to = next(inA.size());
                        inA.erase(std::find(inA.begin(), inA.end(), t));
                        inA.insert(inA.begin() + static_cast<std::ptrdiff_t>(to), t);
                        t->SetSiblingIndex(static_cast<int>(to));
                    }
                    break;
            }
            // A full check walks all children, so with 300 it is made on every seventh step. As 7
            // and 4 share no factor, the checks still fall on each of the four cases in turn.
            if (step % 7 == 0 || count < 10) {
                agree(a, inA);
                agree(b, inB);
            }
        }
        agree(a, inA);
        agree(b, inB);
        // A destroyed child leaves its parent at once; the last one out leaves no gap either.
        Transform* gone = inA[inA.size() / 2];
        inA.erase(inA.begin() + static_cast<std::ptrdiff_t>(inA.size() / 2));
        GameObject::DestroyImmediate(gone->gameObject());
        agree(a, inA);
        // The child becomes a root of the scene and lives on, so it is still there when the second
        // count runs; only a and b are destroyed with what they hold.
        inB.back()->SetParent(nullptr);
        inB.pop_back();
        agree(b, inB);
        GameObject::DestroyImmediate(a->gameObject());
        GameObject::DestroyImmediate(b->gameObject());
    }
}

// Roots taken out of the middle of the scene (by parenting or destruction) keep the order of
// the others, and a root made again goes to the end.
TEST_F(TransformTest, RootOrderHoldsThroughRemovals) {
    Transform* holder = GameObject::Create("holder")->transform();
    // The holder was created first, so it is root 0 and r0 to r39 follow at 1 to 40.
    std::vector<GameObject*> expected{holder->gameObject()};
    std::vector<GameObject*> made;
    for (int i = 0; i < 40; ++i) made.push_back(GameObject::Create("r" + std::to_string(i)));
    expected.insert(expected.end(), made.begin(), made.end());
    auto agree = [&] {
        std::vector<GameObject*> roots = holder->gameObject()->scene().GetRootGameObjects();
        ASSERT_EQ(roots, expected);
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(expected[i]->transform()->GetSiblingIndex(), static_cast<int>(i));
    };
    // Takes r0, r3 and so on up to r39, which is 14 roots. The next loop destroys r1, r4 and so on
    // up to r37, another 13.
    for (int i = 0; i < 40; i += 3) {
        made[static_cast<size_t>(i)]->transform()->SetParent(holder);
        std::erase(expected, made[static_cast<size_t>(i)]);
    }
    agree();
    for (int i = 1; i < 40; i += 3) {
        GameObject::DestroyImmediate(made[static_cast<size_t>(i)]);
        // The object is already gone here. Its pointer is only compared with the list entries and
        // must not be followed.
        std::erase(expected, made[static_cast<size_t>(i)]);
    }
    agree();
    // r3 went under the holder in the first loop. It does not get its old place back but joins at
    // the end, and 14 - 1 leaves the holder 13 children.
    made[3]->transform()->SetParent(nullptr);
    expected.push_back(made[3]);
    agree();
    EXPECT_EQ(holder->childCount(), 13);
}

TEST_F(TransformTest, FindWalksDirectChildPathsIncludingInactive) {
    Transform* root = GameObject::Create("root")->transform();
    Transform* a = GameObject::Create("a", root)->transform();
    Transform* b = GameObject::Create("b", a)->transform();
    GameObject::Create("b", root);  // a direct child "b" is not "a/b"
    a->gameObject()->SetActive(false);
    EXPECT_EQ(root->Find("a"), a);
    EXPECT_EQ(root->Find("a/b"), b);
    EXPECT_EQ(root->Find("a/b/"), b);
    // The direct child is found by its place: a was created first, so b is at index 1. The lookup
    // does not go down to the b inside a.
    EXPECT_EQ(root->Find("b"), root->GetChild(1));
    EXPECT_EQ(root->Find("a/x"), nullptr);
    EXPECT_EQ(root->Find("b/a"), nullptr);
    EXPECT_EQ(root->Find(""), root);
    EXPECT_EQ(b->root(), root);
    EXPECT_TRUE(b->IsChildOf(root));
    // A transform counts as a child of itself, so callers that need a strict descendant must
    // exclude equality.
    EXPECT_TRUE(b->IsChildOf(b));
    EXPECT_FALSE(root->IsChildOf(b));
}

// A handler that moves another tree while its own tree is being told: both trees hear it, every
// member once, in order, and the outer move goes on with the members it had left.
TEST_F(TransformTest, ParentChangeHandlersMayMoveOtherTrees) {
    GameObject* holder = GameObject::Create("holder");
    GameObject* a = GameObject::Create("a");
    GameObject* a1 = GameObject::Create("a1", a->transform());
    GameObject* a2 = GameObject::Create("a2", a->transform());
    GameObject* b = GameObject::Create("b");
    GameObject* b1 = GameObject::Create("b1", b->transform());
    a->AddComponent<scenetest::Probe>("A");
    auto* p1 = a1->AddComponent<scenetest::Probe>("A1");
    a2->AddComponent<scenetest::Probe>("A2");
    b->AddComponent<scenetest::Probe>("B");
    b1->AddComponent<scenetest::Probe>("B1");
    // The handler runs in the middle of the outer SetParent, while A2 has not been told yet. It
    // captures locals by reference, so it may run only while this test is active.
    p1->onParentChanged = [&](scenetest::Probe&) { b->transform()->SetParent(holder->transform()); };
    scenetest::Trace().clear();
    a->transform()->SetParent(holder->transform());
    // B and B1 appear between A1 and A2: the inner move tells its whole tree before SetParent
    // returns, and the outer one then resumes at A2.
    EXPECT_EQ(scenetest::Trace(), (std::vector<std::string>{"A.OnTransformParentChanged", "A1.OnTransformParentChanged",
                                                            "B.OnTransformParentChanged", "B1.OnTransformParentChanged",
                                                            "A2.OnTransformParentChanged"}));
    EXPECT_EQ(a->transform()->parent(), holder->transform());
    EXPECT_EQ(b->transform()->parent(), holder->transform());
    scenetest::Trace().clear();
}

TEST_F(TransformTest, ParentChangeNotifiesAndFollowsTheNewParentsActivity) {
    GameObject* inactive = GameObject::Create("inactive");
    inactive->SetActive(false);
    GameObject* go = GameObject::Create("go");
    auto* probe = go->AddComponent<scenetest::Probe>("A");
    scenetest::Trace().clear();
    go->transform()->SetParent(inactive->transform());
    // The message comes before OnDisable, so the component hears about its new parent while it is
    // still enabled.
    EXPECT_EQ(scenetest::Trace(), (std::vector<std::string>{"A.OnTransformParentChanged", "A.OnDisable"}));
    EXPECT_FALSE(go->activeInHierarchy());
    scenetest::Trace().clear();
    go->transform()->SetParent(nullptr);
    // Only OnEnable is expected on the way back. The object is inactive when it leaves its parent,
    // and the probe gets no parent message for that move.
    EXPECT_EQ(scenetest::Trace(), (std::vector<std::string>{"A.OnEnable"}));
    EXPECT_TRUE(probe->isActiveAndEnabled());
    scenetest::Trace().clear();
}

TEST_F(TransformTest, CyclesAreRefused) {
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b", a)->transform();
    b->SetParent(b);
    a->SetParent(b);
    // Both attempts leave the links as they were: b is still under a, and a is still a root. One
    // error is for a parent that is the object itself, the other for a parent that is its own
    // child.
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "child of itself"), 2u);
}

TEST_F(TransformTest, DetachChildrenKeepsWorldPoses) {
    Transform* p = MakeParent();
    Transform* a = GameObject::Create("a", p)->transform();
    Transform* b = GameObject::Create("b", p)->transform();
    a->set_localPosition(Vector3(1, 0, 0));
    // The world positions must be read before the detach, since afterwards the old parent no
    // longer enters into them. As b was left at local zero, it stands where the parent does.
    Vector3 wa = a->position();
    Vector3 wb = b->position();
    p->DetachChildren();
    EXPECT_EQ(p->childCount(), 0);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(Near(a->position(), wa));
    EXPECT_TRUE(Near(b->position(), wb));
}

TEST_F(TransformTest, TransformCannotBeDestroyedAlone) {
    GameObject* go = GameObject::Create("go");
    engine::Object::DestroyImmediate(go->transform());
    // DestroyImmediate acts at once and not at the end of the frame, so finding the transform
    // alive right after the call shows a refusal, not a delay.
    EXPECT_TRUE(go->transform()->alive());
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "Can't destroy Transform component of 'go'"));
}

}  // namespace

/*
 * Tests the random picks and placement maths of TremicFunction with draws fixed in advance. The
 * fixture plugs a scripted source into the engine; a test queues integers or floats, calls a
 * helper, and compares both the result and the recorded bounds of the draws. Queued values are
 * consumed in call order, so adding or removing a draw inside a helper shifts every later result
 * in that test. The layout test needs no random source, and the last one runs with no engine at
 * all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stack>

#include "core/TremicFunction.h"
#include "engine/engine.h"
#include "support/ScriptedRandom.h"

namespace {

using engine::Vector3;
using TF = TremicFunction;

class TremicFunctionRandomTest : public ::testing::Test {
 protected:
  TremicFunctionRandomTest() : engine(Options()) {}
  engine::PlatformOptions Options() {
    engine::PlatformOptions o;
    o.random = &rnd;
    return o;
  }
  // Must be declared before engine: Options runs while engine is being initialised and passes on
  // the address of rnd, which has to be built by then and to outlive the engine.
  ScriptedRandom rnd;
  engine::Engine engine;
};

// The tolerance absorbs float error from the rotations.
void ExpectNear(Vector3 want, Vector3 got) {
  EXPECT_NEAR(want.x, got.x, 1e-5f);
  EXPECT_NEAR(want.y, got.y, 1e-5f);
  EXPECT_NEAR(want.z, got.z, 1e-5f);
}

TEST_F(TremicFunctionRandomTest, RoundPlacements) {
  rnd.Ints({90, 0, 45, 270, 90, 180});
  // In 2D, angle 0 points along +y and angles grow counterclockwise, so 90 gives -5 on x. The 3D
  // calls below start at +z and turn about y: 90 gives +x and 180 gives -z.
  ExpectNear({10 - 5, 20, 0}, TF::GetRandomRoundPosition2D({10, 20, 0}, 5));
  ExpectNear({0, 20 + 5, 3}, TF::GetRandomRoundPosition2D({0, 20, 3}, 5));
  ExpectNear({-0.70710677f, 0.70710677f, 0}, TF::GetRandomRoundDirection2D(0, 360));
  ExpectNear({1, 0, 0}, TF::GetRandomRoundDirection2D(0, 360));
  ExpectNear({2, 0, 0}, TF::GetRandomRoundPosition3D({0, 0, 0}, 2));
  ExpectNear({0, 0, -1}, TF::GetRandomRoundPosition3D({0, 0, 0}, 1));
  ASSERT_EQ(rnd.intDraws().size(), 6u);
  EXPECT_EQ(rnd.intDraws()[0].min, 0);
  EXPECT_EQ(rnd.intDraws()[0].max, 360);
  // Radius 0 is the centre whatever the angle.
  rnd.Ints({123});
  EXPECT_EQ(TF::GetRandomRoundPosition2D({1, 2, 3}, 0), Vector3(1, 2, 3));
  // GetRoundDirection draws nothing.
  ExpectNear({1, 0, 0}, TF::GetRoundDirection(1, 4));
  // Step 2 of 4 is 180 degrees. In the next call the third argument is the vector being turned,
  // and one along y is unchanged by a turn about y.
  ExpectNear({0, 0, -1}, TF::GetRoundDirection(2, 4));
  ExpectNear({0, 1, 0}, TF::GetRoundDirection(3, 4, {0, 1, 0}));
  EXPECT_EQ(rnd.intsLeft(), 0u);
}

TEST_F(TremicFunctionRandomTest, UniformPick) {
  std::vector<int> list = {7, 8, 9};
  rnd.Ints({2, 0});
  EXPECT_EQ(TF::Random(list), 9);
  EXPECT_EQ(TF::Random(list), 7);
  // The bound is the element count, one above the last index, 2.
  EXPECT_EQ(rnd.intDraws()[0].max, 3);
  // Empty: the default value, no draw.
  EXPECT_EQ(TF::Random(std::vector<int>{}), 0);
  EXPECT_EQ(TF::Random(std::vector<const char*>{}), nullptr);
  EXPECT_EQ(rnd.intDraws().size(), 2u);
}

// The draw runs up to the total weight, 5, and the first element whose running total reaches it
// wins. The totals are 2, 2 and 5, so a draw of 2 still gives 'a', 3 gives 'c', and 'b' can't be
// reached because 'a' gets to the same total first. The chosen weight comes back through the last
// argument.
TEST_F(TremicFunctionRandomTest, WeightedPick) {
  std::vector<char> list = {'a', 'b', 'c'};
  std::vector<int> weights = {2, 0, 3};
  struct Case {
    int draw;
    char want;
    int weight;
  } cases[] = {{0, 'a', 2}, {2, 'a', 2}, {3, 'c', 3}, {4, 'c', 3}};
  for (const Case& c : cases) {
    rnd.Ints({c.draw});
    int w = -1;
    EXPECT_EQ(TF::Random(list, weights, w), c.want) << c.draw;
    EXPECT_EQ(w, c.weight);
    EXPECT_EQ(rnd.intDraws().back().max, 5);
  }
  // A zero first weight still wins a draw of 0.
  rnd.Ints({0});
  int w = -1;
  EXPECT_EQ(TF::Random(std::vector<char>{'x', 'y'}, std::vector<int>{0, 5}, w), 'x');
  EXPECT_EQ(w, 0);
  // Only negative weights can leave no index: the default value.
  EXPECT_EQ(TF::Random(std::vector<char>{'x', 'y'}, std::vector<int>{-1, -1}, w), '\0');
  rnd.Ints({0});
  // The running totals are -1 and 1, so a draw of 0 passes over 'x' and stops at 'y'.
  EXPECT_EQ(TF::Random(std::vector<char>{'x', 'y'}, std::vector<int>{-1, 2}, w), 'y');
  // Empty inputs.
  EXPECT_EQ(TF::Random(std::vector<char>{}, weights, w), '\0');
  EXPECT_EQ(TF::Random(list, std::vector<int>{}, w), '\0');
  // More weights than elements: a draw beyond the elements gives the default value, never a stray read.
  rnd.Ints({3});
  // The totals are 1 and 6, so a draw of 3 selects index 1, which a list of one element does not
  // have.
  EXPECT_EQ(TF::Random(std::vector<char>{'x'}, std::vector<int>{1, 5}, w), '\0');
}

TEST_F(TremicFunctionRandomTest, RandomRange) {
  EXPECT_EQ(TF::RandomRange({}), 0.0f);
  EXPECT_EQ(TF::RandomRange({4.5f}), 4.5f);
  rnd.Floats({1.125f, 1.137f});
  // 1.125 is exact in binary and therefore a true tie, which goes to the even hundredth, 1.12.
  EXPECT_FLOAT_EQ(TF::RandomRange({1, 2}), 1.12f);  // hundredths, halves to even
  EXPECT_FLOAT_EQ(TF::RandomRange({1, 2}), 1.14f);
  // The first recorded draw belongs to the {1, 2} call, which shows that the empty and
  // single-value calls drew nothing.
  EXPECT_EQ(rnd.floatDraws()[0].min, 1.0f);
  EXPECT_EQ(rnd.floatDraws()[0].max, 2.0f);
}

TEST_F(TremicFunctionRandomTest, ListPicksWithAndWithoutRepeats) {
  std::vector<int> list = {10, 20, 30, 40};
  rnd.Ints({1, 1, 1});
  EXPECT_EQ(TF::RandomList(3, list, true), (std::vector<int>{20, 20, 20}));
  // Without repeats each pick leaves the working copy: [10 20 30 40] -> 20, [10 30 40] -> 30, [10 40] -> 40.
  rnd.Ints({1, 1, 1});
  EXPECT_EQ(TF::RandomList(3, list, false), (std::vector<int>{20, 30, 40}));
  // Appending form; picks past the end of the copy give the default value.
  std::vector<int> out = {1};
  rnd.Ints({0, 0});
  // Three picks from two elements use only two draws; the third finds the copy empty and appends
  // 0.
  TF::RandomList(3, std::vector<int>{5, 6}, &out, false);
  EXPECT_EQ(out, (std::vector<int>{1, 5, 6, 0}));
  // Nothing for no count or an empty list.
  TF::RandomList(0, list, &out, false);
  TF::RandomList(2, std::vector<int>{}, &out, true);
  EXPECT_EQ(out.size(), 4u);
  // With duplicates the first equal element leaves the copy: [7 8 7] -> 7 (index 2) leaves [8 7].
  rnd.Ints({2, 0});
  EXPECT_EQ(TF::RandomList(2, std::vector<int>{7, 8, 7}, false), (std::vector<int>{7, 8}));
  EXPECT_EQ(rnd.intsLeft(), 0u);
}

TEST_F(TremicFunctionRandomTest, NonRepeatingDrawsShrinkTheirRange) {
  rnd.Ints({3, 2, 1, 0});
  std::vector<int> picks = TF::RandomList(4, std::vector<int>{1, 2, 3, 4}, false);
  EXPECT_EQ(picks, (std::vector<int>{4, 3, 2, 1}));
  ASSERT_EQ(rnd.intDraws().size(), 4u);
  // The bounds run 4, 3, 2, 1. Each scripted value is the last valid index of what is left, so a
  // bound that failed to shrink would show here.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rnd.intDraws()[i].max, 4 - i);
}

TEST_F(TremicFunctionRandomTest, WeightedListPicks) {
  std::vector<char> list = {'a', 'b', 'c'};
  std::vector<int> weights = {1, 2, 3};
  // The running totals are 1, 3 and 6, so 5 falls to 'c' both times, as nothing is removed when
  // repeats are allowed.
  rnd.Ints({5, 5});
  EXPECT_EQ(TF::RandomList(2, list, weights, true), (std::vector<char>{'c', 'c'}));
  // Without repeats the pick leaves with its weight: after 'b' the rest is a:1, c:3 (total 4).
  rnd.Ints({2, 1});
  EXPECT_EQ(TF::RandomList(2, list, weights, false), (std::vector<char>{'b', 'a'}));
  // Entries 0 and 1 belong to the repeating call above, so the non-repeating draws start at index
  // 2.
  EXPECT_EQ(rnd.intDraws()[2].max, 6);
  EXPECT_EQ(rnd.intDraws()[3].max, 4);
  std::vector<char> out;
  rnd.Ints({0});
  TF::RandomList(1, list, weights, &out, false);
  EXPECT_EQ(out, (std::vector<char>{'a'}));
}

TEST_F(TremicFunctionRandomTest, MapPicks) {
  // Entered out of order on purpose: the map iterates by key, so the values line up as 100, 200,
  // 300. Index 2 takes 300, then index 0 of the rest takes 100.
  std::map<int32_t, int> dic = {{3, 300}, {1, 100}, {2, 200}};
  rnd.Ints({2, 0});
  EXPECT_EQ(TF::RandomList(2, dic, false), (std::vector<int>{300, 100}));
}

TEST_F(TremicFunctionRandomTest, RandomStackCoversEveryAreaOnce) {
  std::vector<int> areas = {0, 1, 2, 3};
  std::stack<int> stack;
  // Each pick leaves the working copy: [0 1 2 3] gives 2, [0 1 3] gives 3, [0 1] gives 0, and 1
  // remains.
  rnd.Ints({2, 2, 0, 0});
  TF::RandomStack(4, areas, stack, false);
  ASSERT_EQ(stack.size(), 4u);
  std::vector<int> popped;
  while (!stack.empty()) {
    popped.push_back(stack.top());
    stack.pop();
  }
  // Pushed 2, 3, 0, 1; popped in reverse.
  EXPECT_EQ(popped, (std::vector<int>{1, 0, 3, 2}));
  std::vector<int> sorted = popped;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, areas);
  rnd.Ints({1, 1});
  // The loop above emptied the stack, so the size of 2 comes from this call alone, which pushes 1
  // twice.
  TF::RandomStack(2, areas, stack, true);
  EXPECT_EQ(stack.top(), 1);
  EXPECT_EQ(stack.size(), 2u);
  TF::RandomStack(0, areas, stack, true);
  EXPECT_EQ(stack.size(), 2u);
}

TEST(TremicFunctionLayoutTest, CentreSort) {
  // The offset is (index - (count - 1) / 2) * spacing. For the first of four that is (0 - 1.5) *
  // 10 = -15, and an odd count puts its middle element at 0.
  EXPECT_EQ(TF::GetPosForCenterSort(1, 0, 10), 0.0f);
  EXPECT_EQ(TF::GetPosForCenterSort(2, 0, 10), -5.0f);
  EXPECT_EQ(TF::GetPosForCenterSort(2, 1, 10), 5.0f);
  const float three[] = {-10, 0, 10}, four[] = {-15, -5, 5, 15};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TF::GetPosForCenterSort(3, i, 10), three[i]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TF::GetPosForCenterSort(4, i, 10), four[i]);
}

TEST(TremicFunctionRandomSourceTest, WorksWithoutAnEngine) {
  // Makes sure no engine is alive, so the pick must get its number without the scripted source.
  // The value is therefore unknown and only its range can be checked.
  ASSERT_EQ(engine::Engine::Current(), nullptr);
  int v = TF::Random(std::vector<int>{4, 5, 6});
  EXPECT_TRUE(v >= 4 && v <= 6);
}

}  // namespace

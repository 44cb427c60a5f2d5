#include "support/Father.h"
#include "support/MessageQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// Counts live nodes so that the tests see who deletes what.
struct Node : KgChild<Node> {
  Node() { ++alive; }
  explicit Node(int v) : value(v) { ++alive; }
  Node(const Node& other) : KgChild<Node>(other), value(other.value) { ++alive; }
  Node& operator=(const Node&) = default;
  ~Node() override { --alive; }
  int value = 0;
  static inline int alive = 0;
};

std::vector<int> Values(const KgFather<Node>& list)
{
  std::vector<int> values;
  for (const Node* node = list.GetHead(); node != nullptr; node = node->GetNext())
    values.push_back(node->value);
  std::vector<int> backwards;
  for (const Node* node = list.GetTail(); node != nullptr; node = node->GetPrevious())
    backwards.insert(backwards.begin(), node->value);
  EXPECT_EQ(values, backwards) << "forward and backward links disagree";
  EXPECT_TRUE(list.IsValid());
  EXPECT_EQ(list.GetCount(), values.size());
  return values;
}

class FatherTest : public ::testing::Test {
protected:
  void TearDown() override
  {
    list.RemoveAll();
    EXPECT_EQ(Node::alive, 0);
  }
  // Nodes 0..count-1 in order; returns them.
  std::vector<Node*> Fill(int count)
  {
    std::vector<Node*> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back(list.AddTail(new Node(i)));
    return nodes;
  }
  KgFather<Node> list;
};

TEST_F(FatherTest, AddingKeepsOrder)
{
  EXPECT_TRUE(list.IsValid());
  EXPECT_EQ(list.GetHead(), nullptr);
  Node* two = list.AddTail(new Node(2));
  list.AddHead(new Node(0));
  list.InsertBefore(new Node(1), two);
  list.InsertAfter(new Node(3), two);
  list.InsertAfter(new Node(4), list.GetTail());
  list.InsertBefore(new Node(-1), list.GetHead());
  EXPECT_EQ(Values(list), (std::vector<int>{-1, 0, 1, 2, 3, 4}));
  EXPECT_EQ(list.GetAt(3), two);
  EXPECT_EQ(list.IndexOf(two), 3);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(6), nullptr);
  Node stranger;
  EXPECT_EQ(list.IndexOf(&stranger), -1);
}

TEST_F(FatherTest, RemoveAndDeleteReturnANeighbour)
{
  std::vector<Node*> nodes = Fill(3);
  EXPECT_EQ(list.Remove(nodes[1]), nodes[2]);  // next when there is one
  EXPECT_EQ(nodes[1]->GetNext(), nullptr);
  EXPECT_EQ(nodes[1]->GetPrevious(), nullptr);
  delete nodes[1];
  EXPECT_EQ(list.Delete(nodes[2]), nodes[0]);  // else previous
  EXPECT_EQ(Node::alive, 1);
  EXPECT_EQ(list.Delete(nodes[0]), nullptr);  // else nothing
  EXPECT_EQ(Values(list), std::vector<int>{});
  EXPECT_EQ(list.RemoveHead(), nullptr);
  EXPECT_EQ(list.RemoveTail(), nullptr);

  nodes = Fill(3);
  Node* head = list.RemoveHead();
  Node* tail = list.RemoveTail();
  EXPECT_EQ(head->value, 0);
  EXPECT_EQ(tail->value, 2);
  EXPECT_EQ(Values(list), std::vector<int>{1});
  delete head;
  delete tail;
}

TEST_F(FatherTest, ExchangeSwapsPositions)
{
  struct Case {
    int first, second;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {1, 2, {0, 2, 1, 3, 4}},  // neighbours
      {2, 1, {0, 2, 1, 3, 4}},  // neighbours, given the other way round
      {0, 4, {4, 1, 2, 3, 0}},  // both ends
      {3, 0, {3, 1, 2, 0, 4}},  // head with an inner node
      {1, 3, {0, 3, 2, 1, 4}}, {2, 2, {0, 1, 2, 3, 4}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.first) + "<->" + std::to_string(test.second));
    list.RemoveAll();
    const std::vector<Node*> nodes = Fill(5);
    list.Exchange(nodes[test.first], nodes[test.second]);
    EXPECT_EQ(Values(list), test.expected);
  }
}

TEST_F(FatherTest, AppendAndSwapMoveWholeLists)
{
  Fill(2);
  KgFather<Node> other;
  other.AddTail(new Node(10));
  other.AddTail(new Node(11));
  list.Append(other);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 10, 11}));
  EXPECT_EQ(Values(other), std::vector<int>{});

  other.AddTail(new Node(20));
  list.Swap(other);
  EXPECT_EQ(Values(list), std::vector<int>{20});
  EXPECT_EQ(Values(other), (std::vector<int>{0, 1, 10, 11}));
  other.Append(list);  // into a list that ends at a tail
  EXPECT_EQ(Values(other), (std::vector<int>{0, 1, 10, 11, 20}));
  // other's destructor deletes its nodes; TearDown checks that none are left.
}

// A list whose links a test breaks on purpose. It is never destroyed: it no
// longer knows which nodes are its own, so the test owns them instead.
template <typename List>
class Abandoned {
public:
  Abandoned() { new (storage_) List; }
  List& operator*() { return *std::launder(reinterpret_cast<List*>(storage_)); }

private:
  alignas(List) unsigned char storage_[sizeof(List)];
};

TEST(FatherValidityTest, DetectsABrokenList)
{
  using Breaker = void (*)(KgFather<Node> & list, KgFather<Node> & other, Node* const* nodes);
  const std::pair<const char*, Breaker> cases[] = {
      {"a node added a second time",
       [](KgFather<Node>& list, KgFather<Node>&, Node* const* nodes) { list.AddTail(nodes[0]); }},
      {"a node taken into another list",
       [](KgFather<Node>&, KgFather<Node>& other, Node* const* nodes) { other.AddTail(nodes[1]); }},
      {"a node unlinked by another list, which miscounts",
       [](KgFather<Node>&, KgFather<Node>& other, Node* const* nodes) { other.Remove(nodes[1]); }},
  };
  for (const auto& [name, breakIt] : cases) {
    SCOPED_TRACE(name);
    std::vector<std::unique_ptr<Node>> owned;
    Node* nodes[3];
    Abandoned<KgFather<Node>> list;
    Abandoned<KgFather<Node>> other;
    for (int i = 0; i < 3; ++i) {
      owned.push_back(std::make_unique<Node>(i));
      nodes[i] = (*list).AddTail(owned.back().get());
    }
    ASSERT_TRUE((*list).IsValid());
    breakIt(*list, *other, nodes);
    EXPECT_FALSE((*list).IsValid());
  }
  EXPECT_EQ(Node::alive, 0);
}

TEST(ConservingFatherTest, RemovedNodesAreReused)
{
  {
    KgConservingFather<Node> list;
    Node* first = list.NewChild();
    first->value = 1;
    list.NewChild()->value = 2;
    list.NewChild()->value = 3;
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));

    EXPECT_EQ(list.Delete(first)->value, 2);
    EXPECT_EQ(list.GetSpareCount(), 1u);
    EXPECT_EQ(Node::alive, 3);
    EXPECT_EQ(list.NewChild(), first);  // the spare node comes back
    EXPECT_EQ(list.GetSpareCount(), 0u);

    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetSpareCount(), 3u);
    EXPECT_EQ(Node::alive, 3);

    KgConservingFather<Node> source;
    source.NewChild()->value = 7;
    source.NewChild()->value = 8;
    list.CopyFrom(source);
    EXPECT_EQ(Values(list), (std::vector<int>{7, 8}));
    EXPECT_EQ(list.GetSpareCount(), 1u);  // copies were made in spare nodes
    EXPECT_EQ(Node::alive, 5);

    list.SwapAll(source);
    EXPECT_EQ(list.GetSpareCount(), 0u);
    EXPECT_EQ(source.GetSpareCount(), 1u);
    EXPECT_EQ(Values(list), (std::vector<int>{7, 8}));
  }
  EXPECT_EQ(Node::alive, 0);  // both lists of both objects were deleted
}

TEST(MessageQueueTest, MessagesComeOutInPostingOrderAndNodesAreReused)
{
  KcMessageQueue queue;
  MSG message;
  EXPECT_FALSE(queue.TakeMessage(message));
  for (std::uint32_t i = 0; i < 3; ++i) {
    MSG record;
    record.message = WM_USER + i;
    record.lParam = -static_cast<LPARAM>(i);
    queue.AddMessage(record);
  }
  for (std::uint32_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(queue.TakeMessage(message));
    EXPECT_EQ(message.message, WM_USER + i);
    EXPECT_EQ(message.lParam, -static_cast<LPARAM>(i));
  }
  EXPECT_FALSE(queue.TakeMessage(message));
  EXPECT_EQ(queue.GetSpareCount(), 3u);
  queue.AddMessage(MSG{});
  EXPECT_EQ(queue.GetSpareCount(), 2u);
}

}  // namespace

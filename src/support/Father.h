// Intrusive doubly linked lists: KgChild<T> is the node base (T derives from
// it), KgFather<T> a list that owns its nodes and deletes them, and
// KgConservingFather<T> a list that keeps removed nodes on a spare list for
// reuse. Nodes are allocated with new. No locking: the owner serialises use.
#pragma once

#include <cstdint>
#include <utility>

template <typename T>
class KgFather;

template <typename T>
class KgChild {
public:
  KgChild() = default;
  // A copy is a new node that belongs to no list; assignment copies the
  // payload of the derived class and leaves the links alone.
  KgChild(const KgChild&) {}
  KgChild& operator=(const KgChild&) { return *this; }

  virtual void ChildHook() {}
  virtual ~KgChild() = default;

  T* GetNext() const { return next_; }
  T* GetPrevious() const { return previous_; }

private:
  friend class KgFather<T>;
  T* next_ = nullptr;
  T* previous_ = nullptr;
};

// Operations that take a node of the list ("position", "node" of Delete,
// Remove and Exchange) require that it is one; nodes given to the adding
// operations must be in no list, and the list takes ownership of them.
template <typename T>
class KgFather {
public:
  KgFather() = default;
  KgFather(const KgFather&) = delete;
  KgFather& operator=(const KgFather&) = delete;

  // Moves every node of the other list to the end of this one.
  virtual void Append(KgFather& other)
  {
    if (&other == this || other.head_ == nullptr)
      return;
    if (tail_ == nullptr) {
      head_ = other.head_;
    } else {
      Link(tail_)->next_ = other.head_;
      Link(other.head_)->previous_ = tail_;
    }
    tail_ = other.tail_;
    count_ += other.count_;
    other.head_ = other.tail_ = nullptr;
    other.count_ = 0;
  }

  virtual T* AddTail(T* node)
  {
    Link(node)->previous_ = tail_;
    Link(node)->next_ = nullptr;
    if (tail_ != nullptr)
      Link(tail_)->next_ = node;
    else
      head_ = node;
    tail_ = node;
    ++count_;
    return node;
  }

  virtual T* InsertAfter(T* node, T* position)
  {
    if (position == tail_)
      return AddTail(node);
    T* after = Link(position)->next_;
    Link(node)->previous_ = position;
    Link(node)->next_ = after;
    Link(position)->next_ = node;
    Link(after)->previous_ = node;
    ++count_;
    return node;
  }

  virtual T* InsertBefore(T* node, T* position)
  {
    if (position == head_)
      return AddHead(node);
    return InsertAfter(node, Link(position)->previous_);
  }

  virtual T* AddHead(T* node)
  {
    Link(node)->previous_ = nullptr;
    Link(node)->next_ = head_;
    if (head_ != nullptr)
      Link(head_)->previous_ = node;
    else
      tail_ = node;
    head_ = node;
    ++count_;
    return node;
  }

  // True when both ends are open and the forward and backward links agree
  // with each other and with the count.
  virtual bool IsValid() const
  {
    if ((head_ == nullptr) != (tail_ == nullptr))
      return false;
    if (head_ != nullptr && (Link(head_)->previous_ != nullptr || Link(tail_)->next_ != nullptr))
      return false;
    std::uint32_t walked = 0;
    const T* previous = nullptr;
    for (const T* node = head_; node != nullptr; node = Link(node)->next_) {
      if (Link(node)->previous_ != previous || ++walked > count_)
        return false;
      previous = node;
    }
    return walked == count_ && previous == tail_;
  }

  virtual void Swap(KgFather& other)
  {
    std::swap(head_, other.head_);
    std::swap(tail_, other.tail_);
    std::swap(count_, other.count_);
  }

  virtual T* GetHead() const { return head_; }

  virtual T* GetAt(std::int32_t index) const
  {
    if (index < 0 || static_cast<std::uint32_t>(index) >= count_)
      return nullptr;
    T* node = head_;
    while (index-- > 0) node = Link(node)->next_;
    return node;
  }

  virtual std::int32_t IndexOf(const T* node) const
  {
    std::int32_t index = 0;
    for (const T* current = head_; current != nullptr; current = Link(current)->next_, ++index) {
      if (current == node)
        return index;
    }
    return -1;
  }

  virtual std::uint32_t GetCount() const { return count_; }

  virtual void RemoveAll()
  {
    while (head_ != nullptr) delete RemoveHead();
  }

  // Unlinks and deletes the node; returns its former next node, else its
  // former previous node, else null.
  virtual T* Delete(T* node)
  {
    T* neighbour = Remove(node);
    delete node;
    return neighbour;
  }

  virtual T* GetTail() const { return tail_; }

  virtual void Exchange(T* first, T* second)
  {
    if (first == second)
      return;
    if (Link(first)->next_ == second) {
      Remove(second);
      InsertBefore(second, first);
    } else if (Link(second)->next_ == first) {
      Remove(first);
      InsertBefore(first, second);
    } else {
      T* beforeFirst = Link(first)->previous_;
      T* beforeSecond = Link(second)->previous_;
      Remove(first);
      Remove(second);
      if (beforeFirst != nullptr)
        InsertAfter(second, beforeFirst);
      else
        AddHead(second);
      if (beforeSecond != nullptr)
        InsertAfter(first, beforeSecond);
      else
        AddHead(first);
    }
  }

  // Unlinks without deleting; the same return value as Delete.
  virtual T* Remove(T* node)
  {
    T* next = Link(node)->next_;
    T* previous = Link(node)->previous_;
    if (previous != nullptr)
      Link(previous)->next_ = next;
    else
      head_ = next;
    if (next != nullptr)
      Link(next)->previous_ = previous;
    else
      tail_ = previous;
    Link(node)->next_ = Link(node)->previous_ = nullptr;
    --count_;
    return next != nullptr ? next : previous;
  }

  // Unlink and return the first or last node; null when the list is empty.
  virtual T* RemoveHead()
  {
    T* node = head_;
    if (node != nullptr)
      Remove(node);
    return node;
  }

  virtual T* RemoveTail()
  {
    T* node = tail_;
    if (node != nullptr)
      Remove(node);
    return node;
  }

  virtual ~KgFather() { KgFather::RemoveAll(); }

private:
  static KgChild<T>* Link(T* node) { return static_cast<KgChild<T>*>(node); }
  static const KgChild<T>* Link(const T* node) { return static_cast<const KgChild<T>*>(node); }

  T* head_ = nullptr;
  T* tail_ = nullptr;
  std::uint32_t count_ = 0;
};

// A list that recycles its nodes: Delete and RemoveAll move nodes to the
// spare list, and ObtainNode takes one from there before it allocates.
template <typename T>
class KgConservingFather : public KgFather<T> {
public:
  // Moves the whole list to the end of the spare list.
  void RemoveAll() override { spare_.Append(*this); }

  // Unlinks the node and keeps it on the spare list; returns what Remove returns.
  T* Delete(T* node) override
  {
    T* neighbour = this->Remove(node);
    spare_.AddTail(node);
    return neighbour;
  }

  // A node from ObtainNode, appended to the list.
  virtual T* NewChild() { return this->AddTail(ObtainNode()); }

  // The spare list's last node, or a new T when it is empty; the node is in
  // no list and belongs to the caller until it is added to one.
  virtual T* ObtainNode()
  {
    T* node = TakeSpare();
    if (node == nullptr)
      node = new T;
    NodeObtained(node);
    return node;
  }

  virtual void SwapAll(KgConservingFather& other)
  {
    this->Swap(other);
    spare_.Swap(other.spare_);
  }

  virtual T* GetSpareHead() const { return spare_.GetHead(); }
  virtual std::uint32_t GetSpareCount() const { return spare_.GetCount(); }
  virtual T* TakeSpare() { return spare_.RemoveTail(); }
  virtual void GiveSpare(T* node) { spare_.AddTail(node); }

  // Called with every node ObtainNode hands out.
  virtual void NodeObtained(T*) {}

  // Empties this list, then appends a node for each node of the other list
  // with its payload copied (T's assignment; the links are not copied).
  virtual void CopyFrom(const KgConservingFather& other)
  {
    if (&other == this)
      return;
    RemoveAll();
    for (const T* source = other.GetHead(); source != nullptr; source = source->GetNext())
      *NewChild() = *source;
  }

  // Both lists' nodes are deleted: the spare list's by its own destructor,
  // this list's by the base destructor.
  ~KgConservingFather() override = default;

private:
  KgFather<T> spare_;
};

#pragma once
// A first-in, first-out list of ints that keeps its storage. The engine's lists of a win (its
// payments, the waits between them, the creatures and teasers due) are filled at every win and
// emptied spin by spin; a std::deque frees and allocates its blocks on the way, millions of
// times in a long simulation. This one reuses one buffer: taken items are left behind the
// head until the list runs empty, or until a push finds the buffer full and moves the rest
// down to its start.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace coral {

class IntQueue {
public:
    IntQueue() = default;
    IntQueue(std::initializer_list<int> items) : m_Items(items) {}
    IntQueue& operator=(std::initializer_list<int> items) {
        m_Items.assign(items);
        m_nHead = 0;
        return *this;
    }

    bool empty() const { return m_nHead == m_Items.size(); }
    std::size_t size() const { return m_Items.size() - m_nHead; }
    int& front() { return m_Items[m_nHead]; }
    int front() const { return m_Items[m_nHead]; }
    int& operator[](std::size_t i) { return m_Items[m_nHead + i]; }
    int operator[](std::size_t i) const { return m_Items[m_nHead + i]; }
    const int* begin() const { return m_Items.data() + m_nHead; }
    const int* end() const { return m_Items.data() + m_Items.size(); }

    void clear() {
        m_Items.clear();
        m_nHead = 0;
    }
    void pop_front() {
        if (++m_nHead == m_Items.size()) clear();
    }
    void push_back(int v) {
        MakeRoom(1);
        m_Items.push_back(v);
    }
    // `count` copies of `v` at the back.
    void append(std::size_t count, int v) {
        MakeRoom(count);
        m_Items.insert(m_Items.end(), count, v);
    }
    void push_front(int v) {
        if (m_nHead > 0) {
            m_Items[--m_nHead] = v;
        } else {
            m_Items.insert(m_Items.begin(), v);
        }
    }

    friend bool operator==(const IntQueue& a, const IntQueue& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

private:
    // Before `count` more at the back: the taken items make way when the buffer is full.
    void MakeRoom(std::size_t count) {
        if (m_nHead == 0 || m_Items.size() + count <= m_Items.capacity()) return;
        m_Items.erase(m_Items.begin(), m_Items.begin() + static_cast<std::ptrdiff_t>(m_nHead));
        m_nHead = 0;
    }

    std::vector<int> m_Items;
    std::size_t m_nHead = 0;  // the first item not taken yet
};

}  // namespace coral

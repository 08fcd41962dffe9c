// A queue of fixed capacity in one block: pushed at the back, taken from the front, read by index from the
// oldest. The rope lays a segment and drops one every frame; with its room reserved at the start of a run it
// never allocates in play. Pushing onto a full ring still works: the block doubles (kept in order).
#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

template <class T>
class RingBuffer {
public:
    template <class Ring, class Value>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator(Ring* ring, size_t index) : ring_(ring), index_(index) {}
        reference operator*() const { return (*ring_)[index_]; }
        pointer operator->() const { return &(*ring_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++index_;
            return old;
        }
        bool operator==(const Iterator& other) const {
            return ring_ == other.ring_ && index_ == other.index_;
        }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        Ring* ring_;
        size_t index_;
    };
    using iterator = Iterator<RingBuffer, T>;
    using const_iterator = Iterator<const RingBuffer, const T>;

    // Room for `capacity` elements without allocating again; never shrinks, keeps what it holds.
    void reserve(size_t capacity) {
        if (capacity > slots_.size())
            regrow(capacity);
    }
    size_t capacity() const { return slots_.size(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        head_ = 0;
        size_ = 0;
    }

    void push_back(T value) {
        if (size_ == slots_.size())
            regrow(slots_.empty() ? 16 : 2 * slots_.size());
        slots_[(head_ + size_) % slots_.size()] = std::move(value);
        ++size_;
    }
    // Only on a ring that holds something.
    void pop_front() {
        slots_[head_] = T();
        head_ = (head_ + 1) % slots_.size();
        --size_;
    }

    // Index 0 is the oldest; only below size().
    T& operator[](size_t i) { return slots_[(head_ + i) % slots_.size()]; }
    const T& operator[](size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[size_ - 1]; }
    const T& back() const { return (*this)[size_ - 1]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size_); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

private:
    void regrow(size_t capacity) {
        std::vector<T> grown(capacity);
        for (size_t i = 0; i < size_; ++i)
            grown[i] = std::move((*this)[i]);
        slots_ = std::move(grown);
        head_ = 0;
    }

    std::vector<T> slots_;
    size_t head_ = 0;
    size_t size_ = 0;
};

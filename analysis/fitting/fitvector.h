#pragma once

#include "analysis/fitting/fitindexerror.h"

#include <cstdint>
#include <limits>
#include <new>

// The largest element count a fitting vector of element type T may allocate:
// the array must stay below 2 GiB, as on the 32-bit build the files and the
// fitter were laid out for. Single-byte flags are limited only by the count.
template <typename T>
constexpr std::int32_t fitVectorMaxCount()
{
    return sizeof(T) == 1 ? std::numeric_limits<std::int32_t>::max()
                          : static_cast<std::int32_t>(std::numeric_limits<std::int32_t>::max() / sizeof(T));
}

// A counted one-dimensional array that owns its elements, copies deeply and
// checks every index (FitIndexError when outside [0, count)). A count of 0 or
// below means no array; a negative count is kept as given and behaves as an
// empty vector. Elements are not initialised except by assign().
template <typename T>
class BasicFitVector {
public:
    BasicFitVector() = default;

    explicit BasicFitVector(std::int32_t count) { allocate(count); }

    BasicFitVector(const BasicFitVector& other)
    {
        allocate(other.elementCount);
        copyElementsFrom(other);
    }

    BasicFitVector& operator=(const BasicFitVector& other)
    {
        if (this == &other)
            return *this;
        if (elementCount != other.elementCount) {
            // The new array is made before the old one goes, so a failed
            // allocation (an oversized count left by a failed resize
            // included) leaves this vector as it was.
            T* replacement = newArray(other.elementCount);
            delete[] elements;
            elements = replacement;
            elementCount = other.elementCount;
        }
        copyElementsFrom(other);
        return *this;
    }

    ~BasicFitVector() { delete[] elements; }

    // Makes the vector count elements long (keeping the array when the count
    // is unchanged) and sets every element to value.
    void assign(std::int32_t count, T value)
    {
        if (count != elementCount) {
            release();
            allocate(count);
        }
        for (std::int32_t i = 0; i < elementCount && elements; ++i)
            elements[i] = value;
    }

    // Discards the contents, even at the same count; the new elements are not
    // initialised.
    void resize(std::int32_t count)
    {
        release();
        allocate(count);
    }

    T& operator[](std::int32_t i)
    {
        checkIndex(i);
        return elements[i];
    }

    const T& operator[](std::int32_t i) const
    {
        checkIndex(i);
        return elements[i];
    }

    std::int32_t count() const { return elementCount; }

private:
    // An array of count elements (none for a count below 1); a count over
    // the limit throws std::bad_array_new_length before anything is
    // allocated.
    static T* newArray(std::int32_t count)
    {
        if (count <= 0)
            return nullptr;
        if (count > fitVectorMaxCount<T>())
            throw std::bad_array_new_length();
        return new T[static_cast<std::size_t>(count)];
    }

    // Stores count first, so that after an oversized request the vector keeps
    // the count and has no array (and so no valid index).
    void allocate(std::int32_t count)
    {
        elementCount = count;
        elements = newArray(count);
    }

    void release()
    {
        delete[] elements;
        elements = nullptr;
    }

    void copyElementsFrom(const BasicFitVector& other)
    {
        if (!elements || !other.elements)
            return;
        for (std::int32_t i = 0; i < elementCount; ++i)
            elements[i] = other.elements[i];
    }

    void checkIndex(std::int32_t i) const
    {
        if (i < 0 || i >= elementCount || !elements)
            throwFitIndexError();
    }

    std::int32_t elementCount = 0;
    T* elements = nullptr;
};

using FitVector = BasicFitVector<double>;
using FitIntVector = BasicFitVector<std::int32_t>;
// Flags: 0 off, any other value on.
using FitFlagVector = BasicFitVector<std::uint8_t>;

#pragma once

#include "framework/processor/Parameter.h"

#include <memory>
#include <vector>

// A fixed-size, ordered list that owns its parameters and gives them indices. Any access with
// an index outside the list (or to a slot not yet filled) yields invalidParameter.
// The list is never resized after construction, so indexing needs no lock.
class ParamList
{
public:
    explicit ParamList (int count);
    virtual ~ParamList();

    // Puts the parameter into the slot, deleting the one it replaces. The list takes ownership
    // in every case: a parameter offered with an index outside the list is deleted at once.
    virtual void setParameter (int index, std::unique_ptr<Parameter> parameter);

    // The same for a parameter made with new; the list takes ownership in every case.
    void setParameter (int index, Parameter* parameter)     { setParameter (index, std::unique_ptr<Parameter> (parameter)); }

    int size() const noexcept                               { return count; }
    bool isValidIndex (int index) const noexcept            { return index >= 0 && index < count; }

    Parameter& getParameterOrInvalid (int index) const noexcept
    {
        if (isValidIndex (index))
            if (auto* p = parameters[static_cast<size_t> (index)].get())
                return *p;

        return invalidParameter;
    }

    void setChangeBitsAll (int mask);

    // Raises AllChanges on every parameter flagged SampleRateDependent.
    void markSampleRateDependent();

    // Default snap values for every continuous parameter, in index order, up to the first
    // empty slot.
    void buildDefaultSnapLists();

    // The normalised position of a parameter's range default: the reset position of its
    // control (invalidParameter's for an index outside the list).
    float getNormalisedValue (int index) const;

protected:
    std::vector<std::unique_ptr<Parameter>> parameters;
    int count;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamList)
};

#pragma once

#include "framework/processor/ParamList.h"

// The processor's coordinator of parameter edits. Here: the road from a parameter index to its
// parameter, used by the engine per processing chunk and by the editors to bind controls.
// An index outside the list addresses invalidParameter. The accessors take no lock and
// allocate nothing.
class ParamController
{
public:
    explicit ParamController (ParamList* list) noexcept : params (list) {}

    void setChangeBitsAll (int mask)                { if (params != nullptr) params->setChangeBitsAll (mask); }

    double getValue (int n) const                   { return parameter (n).getValue(); }
    double getDspValue (int n) const                { return parameter (n).getDspValue(); }
    int getIntValue (int n) const                   { return parameter (n).getIntValue(); }
    bool getBoolValue (int n) const                 { return parameter (n).getBoolValue(); }

    // Take the engine's change bit, then read; editor and host bits stay set.
    int takeIntValue (int n)
    {
        auto& p = parameter (n);
        p.takeChangeBits (ChangeBits::EngineChange);
        return p.getIntValue();
    }

    bool takeBoolValue (int n)
    {
        auto& p = parameter (n);
        p.takeChangeBits (ChangeBits::EngineChange);
        return p.getBoolValue();
    }

    bool takeChangeBits (int n, int mask)           { return parameter (n).takeChangeBits (mask); }

    double getMinimum (int n) const                 { return parameter (n).getMinimum(); }
    double getMaximum (int n) const                 { return parameter (n).getMaximum(); }
    int getMinimumInt (int n) const                 { return parameter (n).getMinimumInt(); }

    // The reset position an editor gives a control.
    float getRangeDefaultNormalised (int n) const
    {
        const auto& p = parameter (n);
        return p.valueToNormalised (p.getRangeDefault());
    }

protected:
    Parameter& parameter (int n) const noexcept
    {
        return params != nullptr ? params->getParameterOrInvalid (n) : invalidParameter;
    }

    ParamList* params;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamController)
};

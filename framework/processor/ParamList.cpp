/*
 * Implements the fixed-size parameter list. The constructor sizes the slot vector once, and each
 * bulk operation walks the slots in index order.
 */
#include "framework/processor/ParamList.h"

ParamList::ParamList (int countArg)
    : count (std::max (0, countArg))
{
    // A negative count gives an empty list. Every slot stays empty, and so reads as
    // invalidParameter, until setParameter fills it.
    parameters.resize (static_cast<size_t> (count));
}

ParamList::~ParamList() = default;

void ParamList::setParameter (int index, std::unique_ptr<Parameter> parameter)
{
    if (isValidIndex (index))
        parameters[static_cast<size_t> (index)] = std::move (parameter);
}

void ParamList::setChangeBitsAll (int mask)
{
    for (auto& p : parameters)
        if (p != nullptr)
            p->setChangeBits (mask);
}

void ParamList::markSampleRateDependent()
{
    for (auto& p : parameters)
        if (p != nullptr && (p->getFlags() & ParameterFlags::SampleRateDependent) != 0)
            p->setChangeBits (ChangeBits::AllChanges);
}

void ParamList::buildDefaultSnapLists()
{
    for (auto& p : parameters)
    {
        // The first empty slot ends the whole walk, so continuous parameters in later slots get no
        // default snap values.
        if (p == nullptr)
            return;

        if (p->getNumSteps() == 0)
            p->buildDefaultSnapValues();
    }
}

float ParamList::getNormalisedValue (int index) const
{
    const auto& p = getParameterOrInvalid (index);
    return p.valueToNormalised (p.getRangeDefault());
}

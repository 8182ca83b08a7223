/*
 * Binds a control to a parameter. Both attach paths end in the virtual setParameter and then mark
 * the control attached.
 */
#include "framework/lookandfeel/ParamManagerComponent.h"

#include "framework/processor/ParamController.h"
#include "framework/processor/ParamList.h"

void ParamManagerComponent::attachParameter (const ParamList& list, int parameterIndex)
{
    // setParameter runs before attached is set, so an override sees isAttached false on the first
    // binding.
    setParameter (&list.getParameterOrInvalid (parameterIndex), parameterIndex);
    attached = true;
}

void ParamManagerComponent::attachParameter (const ParamController& controller, int parameterIndex)
{
    attachParameter (controller.getManager(), parameterIndex);
}

void ParamManagerComponent::setParameter (Parameter* newParameter, int parameterIndex)
{
    parameter = newParameter;
    index = parameterIndex;
}

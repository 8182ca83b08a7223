#pragma once

class Parameter;
class ParamController;
class ParamList;

// The part of a control that binds it to one parameter of the processor's list. Unbound until
// attachParameter runs; the editor may bind it again to another parameter at any time (the band
// controls follow the selected band). The parameter belongs to the processor, which outlives
// every control.
class ParamManagerComponent
{
public:
    ParamManagerComponent() = default;
    virtual ~ParamManagerComponent() = default;

    // Binds to the parameter at the index, or to the list's fallback parameter when the index
    // is outside the list; the index is handed on unchanged either way.
    void attachParameter (const ParamList& list, int parameterIndex);
    void attachParameter (const ParamController& controller, int parameterIndex);

    // Stores the binding; controls override it to take their range and default from the
    // parameter.
    virtual void setParameter (Parameter* newParameter, int parameterIndex);

    Parameter* getParameter() const noexcept        { return parameter; }
    int getParameterIndex() const noexcept          { return index; }
    bool isAttached() const noexcept                { return attached; }

protected:
    Parameter* parameter = nullptr;
    int index = -1;
    bool attached = false;
};

#pragma once

// Calls f (listener) for each entry of a juce::Array of listener pointers, from the last added
// to the first. A call may remove listeners, itself or others: the index is pulled back inside
// the array after every call, so the walk never reads past its end.
template <typename ListenerArray, typename Function>
void callListenersLastToFirst (const ListenerArray& listeners, Function&& f)
{
    for (int i = listeners.size();;)
    {
        if (--i >= listeners.size())
            i = listeners.size() - 1;

        if (i < 0)
            return;

        f (*listeners.getUnchecked (i));
    }
}

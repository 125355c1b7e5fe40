/*
 * Builds an on/off parameter from closures that share one atomic cache: the setter records the
 * host's raw value there and passes a bool on, and the getter reconciles it with the model.
 */
#include "engine/ZLParameterFactories.h"

ZLExposedParameter* createBoolParameter (juce::String name, bool defaultValue,
                                         std::function<void (bool)> setter, std::function<bool()> getter,
                                         bool meta)
{
    auto cache = ZLParameterMapping::makeCache();

    ZLExposedParameter::Descriptor d;
    d.name = std::move (name);
    d.numSteps = 2;
    d.discrete = true;
    d.defaultValue = defaultValue ? 1.0f : 0.0f;
    d.meta = meta;
    d.setter = [cache, set = std::move (setter)] (float v)
    {
        cache->store (v);
        set (v > 0.5f); // exactly 0.5 is off
    };
    d.getter = [cache, get = std::move (getter)]
    {
        const bool b = get();
        // With the model on, a host value of 0.7 comes back as 0.7; only a model on the other side
        // of 0.5 replaces it.
        if ((cache->load() > 0.5f) != b)
            cache->store (b ? 1.0f : 0.0f);
        return cache->load();
    };
    d.text = [] (float v, int) { return juce::String (v > 0.5f ? "ON" : "OFF"); };
    d.valueForText = [] (const juce::String& text) { return text.equalsIgnoreCase ("ON") ? 1.0f : 0.0f; };

    cache->store (d.getter());
    return new ZLExposedParameter (d);
}

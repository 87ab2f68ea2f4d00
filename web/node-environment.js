// The tests under node see the environment of the process that runs them (their data folder),
// where emscripten would give them a made-up one.
Module.preRun = (Module.preRun || []).concat(() => Object.assign(ENV, process.env));

// Object model: filled in next.

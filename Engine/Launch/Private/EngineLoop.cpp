// Engine loop: filled in next.

function M = moviein(n)
  % Frame store of n empty frames, as getframe fills it.
  M = repmat(struct('cdata', [], 'colormap', []), 1, n);
end

function movie2avi(varargin)
  % Video export is not available; accepted and ignored.
end

<?xml version="1.0" encoding="UTF-8"?>
<!-- The artist list: the page navigation, each artist with its thumbnail, country and number of tracks, then the
     choices of the filter. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/artist-list">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$T_026"/>
      <xsl:with-param name="body">
        <xsl:call-template name="list-navigation"/>
        <div class="thumbs">
          <xsl:for-each select="artists/artist">
            <div class="thumb">
              <xsl:call-template name="picture">
                <xsl:with-param name="path" select="@picture"/>
                <xsl:with-param name="class" select="'thumb'"/>
              </xsl:call-template>
              <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
              <xsl:text> </xsl:text>
              <xsl:call-template name="country-link"><xsl:with-param name="name" select="@country"/></xsl:call-template>
              <span class="count"><xsl:value-of select="@total-items"/></span>
            </div>
          </xsl:for-each>
        </div>
        <ul class="filter">
          <xsl:for-each select="options/option">
            <li><xsl:value-of select="@name"/></li>
          </xsl:for-each>
        </ul>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
